// Debian's chromium, headless, as the browser tests drive it through playwright-core.

import fs from 'node:fs';
import path from 'node:path';

function onPath(name) {
  for (const folder of (process.env.PATH ?? '').split(path.delimiter)) {
    const file = path.join(folder, name);
    if (folder && fs.existsSync(file)) return file;
  }
  throw new Error(`${name} is not on PATH: run scripts/install-deps chromium`);
}

// A browser of its own: no first-run pages, no requests of its own to any host.
export const launchOptions = {
  executablePath: onPath('chromium'),
  headless: true,
  acceptDownloads: true,
  viewport: { width: 1280, height: 720 },
  args: [
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []),
  ],
};
