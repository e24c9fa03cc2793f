// The build's vizora-server on a database of its own and a free port of this
// machine, serving the page's build, for the browser tests of the study's pages.

import { spawn, spawnSync } from 'node:child_process';
import net from 'node:net';

function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.on('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

export async function studyServer({ serverTool, database, site }) {
  const port = await freePort();
  const origin = `http://127.0.0.1:${port}`;

  // A command of the server's on the same database, its standard output.
  function command(...args) {
    const run = spawnSync(serverTool, [...args, '--db', database], { encoding: 'utf8' });
    if (run.status !== 0) throw new Error(`vizora-server ${args.join(' ')}: ${run.status} ${run.stderr}`);
    return run.stdout;
  }

  // Serving once it answers /healthz; again on the same port after a stop.
  async function start() {
    const server = spawn(serverTool, ['serve', '--listen', `127.0.0.1:${port}`, '--db', database, '--page', site], {
      stdio: ['ignore', 'inherit', 'inherit'],
    });
    for (let tries = 0; tries < 100; tries++) {
      if (server.exitCode !== null) throw new Error(`vizora-server ended with ${server.exitCode}`);
      const healthy = await fetch(origin + '/healthz').then((response) => response.ok, () => false);
      if (healthy) return server;
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    throw new Error('vizora-server did not answer within 10 s');
  }

  function stop(server) {
    if (server.exitCode !== null) return Promise.resolve();
    const ended = new Promise((resolve) => server.once('exit', resolve));
    server.kill();
    return ended;
  }

  return { origin, command, start, stop };
}
