// A whole testing on a phone: the page in a touch-emulated 390×844 window, taken by
// taps alone (the title, a box of each portrait, the report's pause, and the strip's
// n for "Once more?"), stores the record that the same answers typed as keys store
// in the headless station, and logs every answer as given by touch.

import fs from 'node:fs';
import path from 'node:path';

import { runHeadless } from './native_station.mjs';

// The centres of the rating boxes that the shipped English captions lay out, in the
// PC's picture's pixels.
const BoxCentres = [null, [52, 188], [108, 164], [172, 188], [232, 164], [272, 188]];
const StartingBox = 3;
const ratingOf = (portrait) => ((portrait - 1) % 5) + 1;

// The key script of the same answers.
function typedAnswers() {
  const items = ['Enter'];
  for (let n = 1; n <= 48; n++) {
    const box = ratingOf(n);
    const moves = Array(Math.abs(box - StartingBox)).fill(box > StartingBox ? 'Right' : 'Left');
    items.push([...moves, 'Enter'].join(' '));
  }
  items.push('Enter', 'n');
  return items.join('\n');
}

export async function touchTesting({ chromium, launchOptions, origin, work, vizora, check, pageErrors, shots }) {
  const nativeStation = path.join(work, 'native-touch');
  runHeadless(vizora, ['--dir', nativeStation], typedAnswers());
  const nativeArchive = fs.readFileSync(path.join(nativeStation, 'VIZORA.DAT'));

  const context = await chromium.launchPersistentContext(path.join(work, 'profile-touch'), {
    ...launchOptions,
    viewport: { width: 390, height: 844 },
    hasTouch: true,
    isMobile: true,
  });
  const page = context.pages()[0] ?? (await context.newPage());
  page.on('pageerror', (error) => pageErrors.push(error.message));
  const settled = () =>
    page.waitForFunction(
      () =>
        (document.body.dataset.station === 'waiting' && document.body.dataset.keys === '0') ||
        document.body.dataset.station === 'ended',
      null,
      { timeout: 30000, polling: 5 },
    );
  // A tap at a point of the PC's picture, wherever the page shows it.
  const tapPicture = async ([x, y]) => {
    const shown = await page.evaluate(() => document.getElementById('picture').getBoundingClientRect().toJSON());
    await page.touchscreen.tap(shown.left + ((x + 0.5) / 640) * shown.width, shown.top + ((y + 0.5) / 200) * shown.height);
    await settled();
  };

  await page.goto(origin + '/');
  await settled();
  await tapPicture([320, 100]);  // the title
  if (shots) await page.screenshot({ path: path.join(shots, 'touch-portrait.png') });
  for (let n = 1; n <= 48; n++) await tapPicture(BoxCentres[ratingOf(n)]);
  await tapPicture([320, 100]);  // the report's pause
  await page.tap('#key-strip button[data-code="KeyN"]');
  await page.waitForFunction(() => document.body.dataset.station === 'ended', null, { timeout: 30000 });

  const download = async (button) => {
    const [file] = await Promise.all([page.waitForEvent('download'), page.tap(button)]);
    return fs.readFileSync(await file.path());
  };
  const archive = await download('#download-archive');
  check(
    archive.length === 48 && archive.equals(nativeArchive),
    `taps alone on a 390×844 touch screen store the record the keys store (${archive.length} bytes)`,
  );
  const logged = JSON.parse((await download('#download-log')).toString('utf8').split('\n')[0]);
  check(
    logged.input?.length === 48 && logged.input.every((input) => input === 'touch'),
    `every answer tapped is logged as touch (${logged.input?.slice(0, 4).join(', ')}, …)`,
  );
  await context.close();
}
