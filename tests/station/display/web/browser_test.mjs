// The web station in Debian's chromium, headless: a whole testing typed as key
// events, its screens pixel for pixel against the headless station's for the same
// keys; the picture at 4:3 in windows of four shapes; the archive after a reload and
// a browser restart; the downloads and the screenshot key; the user's own portrait
// and text files, checked; the key viewer, its lights and beep; full screen; a new
// station directory; one station per browser; the question before the page is left
// during a testing; the research log with the participant code of the page's
// address, and the codes it refuses, and the codes its own form asks for with
// ?participant=ask; the page's news of its testings; the site's storage cleared
// under the page, and storage that fails; the page offline, and no request to any
// other host; the kiosk form; a whole testing by taps on a phone; what the first
// screen costs.
//
// usage: node browser_test.mjs --site build/web --build build/default [--shots FOLDER]

import { chromium } from 'playwright-core';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';

import { launchOptions } from './chromium.mjs';
import { keyScript, runHeadless } from './native_station.mjs';
import { repeat, settledOrEnded } from './page_waits.mjs';
import { serve } from './static_server.mjs';
import { check, exitWithChecks, fail } from './test_checks.mjs';
import { touchTesting } from './touch_testing.mjs';

const { values: options } = parseArgs({
  options: { site: { type: 'string' }, build: { type: 'string' }, shots: { type: 'string' } },
});
if (!options.site || !options.build) {
  console.error('usage: node browser_test.mjs --site SITE --build NATIVE_BUILD [--shots FOLDER]');
  process.exit(2);
}
const site = path.resolve(options.site);
const build = path.resolve(options.build);
const [vizora, cyrkbd, archiveTool, picsTool] = ['vizora', 'cyrkbd', 'vizora-archive', 'vizora-pics'].map((name) =>
  path.join(build, 'bin', name),
);

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'vizora-browser-'));
const expected = path.join(work, 'expected');
fs.mkdirSync(expected);


// ---- What the headless station shows for the same keys.

const LastPortraitPause = 150;  // milliseconds
// The goal of 400 KiB with a margin: the page's files and the data set as brotli takes them come to about 350 KiB.
const FirstScreenBytes = 450 * 1024;
const testing = [
  { shot: 'title' },
  { keys: ['Enter', 'ArrowRight'], shot: 'portrait' },
  { keys: ['Enter', ...repeat(46, ['ArrowRight', 'Enter']), 'ArrowRight'] },
  // The person at the page thinks a while over the last portrait (the key script does not).
  { pause: LastPortraitPause, keys: ['Enter'], shot: 'report' },
  { keys: ['Space'], shot: 'report-end' },
  { keys: ['KeyN'] },
];
const recall = (testing) => [{ keys: ['KeyL', `Digit${testing}`, 'Enter'], shot: `recalled-${testing}` }];
// A second testing, every portrait rated neutral, up to the question after its
// report, when the testing is in the archive.
const secondTesting = [{ keys: ['Enter', ...repeat(48, ['Enter']), 'Space'], shot: 'second-end' }];
const russian = [{ keys: ['Enter'], shot: 'portrait-ru' }];
const viewer = [
  { shot: 'viewer' },
  { keys: ['Alt+F10', 'KeyG', 'KeyH', 'KeyJ', 'Shift+KeyQ', 'Digit1'], shot: 'viewer-cyrillic' },
];

const nativeStation = path.join(work, 'native-station');
const unshot = testing.map(({ keys }) => ({ keys }));
const native = runHeadless(vizora, ['--dir', path.join(work, 'native-timed')], keyScript(unshot, work));
check(native.status === 0, `the headless station ends the testing with status 0 (${native.status})`);
runHeadless(vizora, ['--dir', nativeStation], keyScript(testing, expected));
runHeadless(vizora, ['--dir', nativeStation], keyScript(recall(1), expected));
runHeadless(cyrkbd, ['--dir', path.join(work, 'native-viewer')], keyScript(viewer, expected));
runHeadless(vizora, ['--dir', path.join(work, 'native-ru'), '--lang', 'ru'], keyScript(russian, expected));
const nativeArchive = fs.readFileSync(path.join(nativeStation, 'VIZORA.DAT'));
const nativeReport = fs.readFileSync(path.join(nativeStation, 'VIZORA.TMP'));
const archiveFile = path.join(nativeStation, 'VIZORA.DAT');
const exported = spawnSync(archiveTool, ['export', '--format', 'csv', '--file', archiveFile], { encoding: 'utf8' });
const nativeCsv = exported.stdout;
check(nativeCsv.split('\n').length === 3, 'the archive tool exports the testing as a header and one row');
runHeadless(vizora, ['--dir', nativeStation], keyScript(secondTesting, expected));
runHeadless(vizora, ['--dir', nativeStation], keyScript(recall(2), expected));
const nativeArchives = fs.readFileSync(path.join(nativeStation, 'VIZORA.DAT'));
check(nativeArchives.length === 96, `the headless station keeps two testings (${nativeArchives.length} bytes)`);

// A portrait file of the test's own: stripes for the title, a grey step for each portrait.
function writePgm(file, width, height, grey) {
  const header = Buffer.from(`P5\n${width} ${height}\n255\n`);
  const pixels = Buffer.alloc(width * height);
  for (let y = 0; y < height; y++) for (let x = 0; x < width; x++) pixels[y * width + x] = grey(x, y);
  fs.writeFileSync(file, Buffer.concat([header, pixels]));
}
const ownPictures = path.join(work, 'own-pictures');
fs.mkdirSync(ownPictures);
writePgm(path.join(work, 'own-title.pgm'), 64, 20, (x, y) => (((x + y) >> 2) % 2 ? 255 : 0));
for (let i = 1; i <= 48; i++)
  writePgm(path.join(ownPictures, `${String(i).padStart(2, '0')}.pgm`), 16, 16, (x) => (x * 16 + i * 5) % 256);
const ownPic = path.join(work, 'Vizora.PIC');
const built = spawnSync(
  picsTool,
  ['build', '--title', path.join(work, 'own-title.pgm'), '--portraits', ownPictures, '-o', ownPic],
  { encoding: 'utf8' },
);
check(built.status === 0, `vizora-pics builds the test's own portrait file ${built.stderr}`);
const ownStation = path.join(work, 'native-own');
runHeadless(vizora, ['--dir', ownStation], '');
fs.copyFileSync(ownPic, path.join(ownStation, 'Vizora.PIC'));
runHeadless(vizora, ['--dir', ownStation], keyScript([{ shot: 'own-title' }], expected));
// The user's own texts: the Russian set's, in a station of the test's own portraits.
const ownTexts = fileURLToPath(new URL('../../../../data/ru/Vizora.txt', import.meta.url));
const ownPortrait = [{ keys: ['Enter'], shot: 'own-portrait' }];
fs.copyFileSync(ownTexts, path.join(ownStation, 'Vizora.txt'));
runHeadless(vizora, ['--dir', ownStation], keyScript(ownPortrait, expected));
// Texts the program stops on, and texts with a warning alone (the English ones begun with a character in UTF-8).
const noSeparator = path.join(work, 'no-separator.txt');
fs.writeFileSync(noSeparator, 'No separator line here\r\n');
const inUtf8 = path.join(work, 'in-utf8.txt');
const englishTexts = fileURLToPath(new URL('../../../../data/en/Vizora.txt', import.meta.url));
fs.writeFileSync(inUtf8, Buffer.concat([Buffer.from('é'), fs.readFileSync(englishTexts)]));

// ---- The page.

const { origin, server } = await serve(site);
const profile = path.join(work, 'profile');
const foreign = [];
const pageErrors = [];

async function openBrowser() {
  const context = await chromium.launchPersistentContext(profile, launchOptions);
  // Counts the beeps the page sounds, through the browser's own Web Audio.
  await context.addInitScript(() => {
    const tone = AudioContext.prototype.createOscillator;
    window.beeps = 0;
    AudioContext.prototype.createOscillator = function () {
      window.beeps += 1;
      return tone.call(this);
    };
  });
  // When the station first waits for a key, on the title screen, from the page's navigation: its files are
  // stored by then.
  await context.addInitScript(() => {
    document.addEventListener('DOMContentLoaded', () => {
      const observer = new MutationObserver(() => {
        if (document.body.dataset.station !== 'waiting') return;
        window.firstWait = performance.now();
        observer.disconnect();
      });
      observer.observe(document.body, { attributes: true, attributeFilter: ['data-station'] });
    });
  });
  context.on('request', (request) => {
    if (!request.url().startsWith(origin + '/')) foreign.push(request.url());
  });
  const page = context.pages()[0] ?? (await context.newPage());
  page.on('pageerror', (error) => pageErrors.push(error.message));
  return { context, page };
}

// The station waits for a key and has taken every key typed.
async function settled(page, runs) {
  await page.waitForFunction(
    (runs) =>
      document.body.dataset.station === 'waiting' &&
      document.body.dataset.keys === '0' &&
      Number(document.body.dataset.runs) >= runs,
    runs,
    { timeout: 30000, polling: 5 },
  );
}

// How long the station computes between its waits for a key, from now until asked.
async function busyTime(page) {
  await page.evaluate(() => {
    window.busyTime = 0;
    let since = null;
    new MutationObserver(() => {
      const state = document.body.dataset.station;
      if (state === 'running' && since === null) since = performance.now();
      if (state !== 'running' && since !== null) {
        window.busyTime += performance.now() - since;
        since = null;
      }
    }).observe(document.body, { attributes: true, attributeFilter: ['data-station'] });
  });
  return () => page.evaluate(() => window.busyTime);
}

// The bytes the page receives from now on, as the network counts them: compressed, with headers.
async function transferred(page) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Network.enable');
  let bytes = 0;
  cdp.on('Network.loadingFinished', (event) => (bytes += event.encodedDataLength));
  return () => bytes;
}

// Keeps the page's news of its testings, as the page's own code hears them, in window.news.
async function hearTestings(page) {
  await page.evaluate(() => {
    window.news = [];
    for (const news of ['begun', 'stored', 'aborted'])
      document.addEventListener(`vizora-testing-${news}`, (event) =>
        window.news.push({ news, ...event.detail, record: event.detail.record && Array.from(event.detail.record) }),
      );
  });
  return () => page.evaluate(() => window.news);
}

const runsOf = async (page) => Number(await page.evaluate(() => document.body.dataset.runs));

// The canvas against a PNG screenshot of the headless station, byte for byte.
async function differingBytes(page, name) {
  const png = fs.readFileSync(path.join(expected, name + '.png')).toString('base64');
  const result = await page.evaluate(async (png) => {
    const bytes = Uint8Array.from(atob(png), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }), {
      colorSpaceConversion: 'none',
      premultiplyAlpha: 'none',
    });
    const decoded = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
    decoded.drawImage(bitmap, 0, 0);
    const want = decoded.getImageData(0, 0, bitmap.width, bitmap.height).data;
    const canvas = document.getElementById('picture');
    const got = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let differing = 0;
    for (let i = 0; i < want.length; i++) if (want[i] !== got[i]) differing += 1;
    return want.length === got.length ? differing : Infinity;
  }, png);
  return result;
}

// The picture's box in the page, and the free area it has between the bar, the lights
// and the message: the width and height it could take beside or under the lights.
async function pictureLayout(page) {
  return page.evaluate(() => {
    const box = (id) => document.getElementById(id).getBoundingClientRect();
    const [screen, monitor, lights, message] = ['screen', 'monitor', 'lights', 'message'].map(box);
    const gap = parseFloat(getComputedStyle(document.getElementById('monitor')).columnGap);
    const top = monitor.top + parseFloat(getComputedStyle(document.getElementById('monitor')).paddingTop);
    const beside = lights.top < screen.bottom && lights.left >= screen.right;
    return {
      width: screen.width,
      height: screen.height,
      freeWidth: monitor.width - (beside ? lights.width + gap : 0),
      freeHeight: monitor.bottom - top - (beside ? 0 : lights.height + gap),
      inside: screen.left >= monitor.left - 0.5 && screen.right <= monitor.right + 0.5 && screen.top >= top - 0.5 &&
        screen.bottom <= monitor.bottom + 0.5,
      clear: [lights, message].every(
        (other) => other.left >= screen.right || other.right <= screen.left || other.top >= screen.bottom ||
          other.bottom <= screen.top,
      ),
    };
  });
}

async function compareScreen(page, name) {
  const differing = await differingBytes(page, name);
  check(differing === 0, `${name}: the page's picture is the headless station's (${differing} bytes differ)`);
}

async function typeSteps(page, steps, shots = {}) {
  for (const step of steps) {
    if (step.pause) await page.waitForTimeout(step.pause);
    for (const chord of step.keys ?? []) {
      await page.keyboard.press(chord);
      await settledOrEnded(page);
    }
    if (step.shot) {
      await compareScreen(page, step.shot);
      if (options.shots && shots[step.shot])
        await page.screenshot({ path: path.join(options.shots, shots[step.shot]) });
    }
  }
}

if (options.shots) fs.mkdirSync(options.shots, { recursive: true });

try {
  let { context, page } = await openBrowser();

  const received = await transferred(page);
  await page.goto(origin + '/?participant=P42');
  await settled(page, 1);
  const [toTitle, toWait] = await page.evaluate(() => [
    performance.getEntriesByName('vizora-first-frame')[0]?.startTime ?? NaN,
    window.firstWait,
  ]);
  const firstScreenBytes = received();
  check(
    firstScreenBytes <= FirstScreenBytes,
    `the page receives at most ${FirstScreenBytes / 1024} KiB before its title screen (${(firstScreenBytes / 1024).toFixed(0)} KiB)`,
  );
  const made = await page.textContent('#message');
  check(
    made.includes('made the station directory in this browser') && !made.includes('/storage'),
    `the page names no folder of the browser's storage: ${made}`,
  );
  check((await differingBytes(page, 'portrait')) > 0, 'the comparison tells the title from a portrait');
  await page.click('#download-log');
  check(
    (await page.textContent('#message')).includes('no research log vizora-log.jsonl'),
    'before a testing there is no research log to download',
  );

  // The picture at 4:3 in a window of any shape, as large as the free area lets it be, clear of the lights
  // and the message.
  for (const [width, height] of [[1280, 800], [700, 900], [1000, 1000], [390, 844]]) {
    await page.setViewportSize({ width, height });
    const shown = await pictureLayout(page);
    const size = `${shown.width.toFixed(1)}×${shown.height.toFixed(1)}`;
    check(
      Math.abs(shown.height - (shown.width * 3) / 4) <= 1 && shown.inside && shown.clear &&
        (shown.width >= shown.freeWidth - 1 || shown.height >= shown.freeHeight - 1),
      `at ${width}×${height} the picture is 4:3 and as large as fits (${size} of ` +
        `${shown.freeWidth.toFixed(1)}×${shown.freeHeight.toFixed(1)})`,
    );
    if (options.shots) await page.screenshot({ path: path.join(options.shots, `window-${width}x${height}.png`) });
  }
  await page.setViewportSize(launchOptions.viewport);

  const busy = await busyTime(page);
  const news = await hearTestings(page);
  const typing = Date.now();
  await typeSteps(page, testing, { title: 'title.png', portrait: 'portrait.png', report: 'report.png' });
  const typed = Date.now() - typing;
  const computed = await busy();
  const [begun, stored, ...more] = await news();
  check(
    begun?.news === 'begun' && stored?.news === 'stored' && more.length === 0 && stored.testing === 1 &&
      Buffer.from(stored.record).equals(nativeArchive) && JSON.parse(stored.logLine).kind === 'testing' &&
      JSON.parse(stored.logLine).participant === 'P42',
    'the page hears of the testing begun, then stored as testing 1 with its record and its line of the research log',
  );
  await page.waitForFunction(() => document.body.dataset.station === 'ended');
  check(true, 'the program ends after the testing');

  // A second tab on the same station waits for this one, and takes over when it closes.
  const second = await context.newPage();
  second.on('pageerror', (error) => pageErrors.push(error.message));
  await second.goto(origin + '/');
  await second.waitForFunction(() => document.body.dataset.station === 'elsewhere');
  const elsewhere = await second.textContent('#message');
  check(elsewhere.includes('open in another tab'), 'a second tab says the station is open elsewhere');
  await page.close();
  page = second;
  await settled(page, 1);
  check(true, 'the second tab starts the station once the first is closed');

  const download = async (button) => {
    const [file] = await Promise.all([page.waitForEvent('download'), page.click(button)]);
    return fs.readFileSync(await file.path());
  };
  const archive = await download('#download-archive');
  check(
    archive.length === 48 && archive.equals(nativeArchive),
    `VIZORA.DAT: ${archive.length} bytes, the headless station's`,
  );
  // The research log: the testing typed in the page, by the participant of its address,
  // timed, since a person at the page is no key script.
  const logText = (await download('#download-log')).toString('utf8');
  const logLines = logText.split('\n').filter((line) => line !== '');
  const logged = JSON.parse(logLines[0]);
  check(
    logLines.length === 1 && logged.kind === 'testing' && logged.testing === 1 && logged.participant === 'P42',
    `the research log has one line, testing 1 of participant P42 (${logLines.length} lines)`,
  );
  check(
    logged.rt_ms.length === 48 && logged.rt_ms.every((ms) => Number.isInteger(ms) && ms >= 0),
    `the log has 48 response times in milliseconds (${logged.rt_ms.slice(0, 4).join(', ')}, …)`,
  );
  check(
    logged.rt_ms[47] >= LastPortraitPause,
    `the last portrait's time holds the pause before its answer (${logged.rt_ms[47]} ms)`,
  );
  check(
    logged.moves.length === 48 && logged.moves.every((moves) => moves === 1),
    'the log counts the one move typed on each portrait',
  );
  // The CSV: the archive tool's export, with the log's columns joined as `export --log` joins them.
  const csv = (await download('#download-csv')).toString('utf8');
  const downloaded = path.join(work, 'downloaded');
  fs.mkdirSync(downloaded);
  fs.writeFileSync(path.join(downloaded, 'VIZORA.DAT'), archive);
  fs.writeFileSync(path.join(downloaded, 'vizora-log.jsonl'), logText);
  const joined = spawnSync(
    archiveTool,
    ['export', '--format', 'csv', '--log', '--file', path.join(downloaded, 'VIZORA.DAT')],
    { encoding: 'utf8' },
  );
  check(csv === joined.stdout, "the CSV export is the archive tool's with the research log joined");
  const [csvHeader, csvRow] = csv.split('\n');
  const [nativeHeader, nativeRow] = nativeCsv.split('\n');
  // The scores' columns, before the station's id and the ratings one by one.
  const scores = nativeHeader.split(',').indexOf('station');
  const scoresOf = (line) => line.split(',').slice(0, scores).join(',');
  check(
    csvHeader.startsWith(scoresOf(nativeHeader) + ',participant,start,end,rt_1,') &&
      csvHeader.endsWith(',input_48') &&
      csvRow.startsWith(scoresOf(nativeRow) + ',P42,'),
    "the CSV's rows are the archive's, then the log's columns",
  );
  check(
    /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/.test(logged.station_id) &&
      csvRow.includes(',' + logged.station_id + ','),
    `the page's station has an id of its own, in its log and its CSV (${logged.station_id})`,
  );
  check((await download('#download-report')).equals(nativeReport), "VIZORA.TMP is the headless station's");

  await page.reload();
  await settled(page, 1);
  // A testing begun and cut short by a restart: the page hears of it ended unstored.
  const cutShort = await hearTestings(page);
  await typeSteps(page, [{ keys: ['Enter'] }]);
  let runs = await runsOf(page);
  await page.click('#restart');
  await settled(page, runs + 1);
  const [cutBegun, aborted, ...beyond] = await cutShort();
  const abortedLine = JSON.parse(aborted?.logLine ?? '{}');
  check(
    cutBegun?.news === 'begun' && aborted?.news === 'aborted' && beyond.length === 0 &&
      abortedLine.kind === 'aborted' && abortedLine.ended === 'closed' && abortedLine.portrait === 1,
    `the page hears of a testing begun and ended unstored by a restart, with the log's aborted line ${aborted?.logLine}`,
  );
  await typeSteps(page, recall(1));

  // The archive is stored before the next key is read: the browser closed at the report keeps the testing,
  // even one typed after the site's storage was cleared under the page.
  runs = await runsOf(page);
  await page.click('#restart');
  await settled(page, runs + 1);
  const cdp = await context.newCDPSession(page);
  await cdp.send('Storage.clearDataForOrigin', { origin, storageTypes: 'indexeddb' });
  await typeSteps(page, secondTesting);
  check(
    (await page.evaluate(() => document.body.dataset.storage)) === 'kept',
    'the page stores the testing typed after its storage was cleared',
  );
  await context.close();
  ({ context, page } = await openBrowser());
  await page.goto(origin + '/');
  await settled(page, 1);
  await typeSteps(page, recall(2));
  check((await differingBytes(page, 'recalled-1')) > 0, 'testing 2 is not testing 1');

  // Once loaded, the page needs no network.
  await context.setOffline(true);
  const fetchFails = () => fetch('index.html', { cache: 'no-store' }).then(() => false, () => true);
  check(await page.evaluate(fetchFails), 'offline, the page can fetch nothing');
  runs = await runsOf(page);
  await page.click('#restart');
  await settled(page, runs + 1);
  await compareScreen(page, 'title');
  await context.setOffline(false);

  // The screenshot key: the picture as shown, 4:3, named as the window names its screenshots.
  const [shot] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('F12')]);
  const png = fs.readFileSync(await shot.path());
  const [shotWidth, shotHeight] = [png.readUInt32BE(16), png.readUInt32BE(20)];
  if (options.shots) fs.writeFileSync(path.join(options.shots, 'screenshot-key.png'), png);
  const shownWidth = await page.evaluate(() => document.getElementById('screen').getBoundingClientRect().width);
  check(
    /^vizora-\d{8}-\d{6}\.png$/.test(shot.suggestedFilename()) && Math.abs(shotHeight - (shotWidth * 3) / 4) <= 1 &&
      Math.abs(shotWidth - shownWidth) <= 2,
    `F12 downloads the picture as shown, 4:3: ${shot.suggestedFilename()}, ${shotWidth}×${shotHeight}`,
  );

  // The user's own portrait file.
  runs = await runsOf(page);
  await page.setInputFiles('#load-pictures', ownPic);
  await settled(page, runs + 1);
  await compareScreen(page, 'own-title');
  // A picture given as the portrait file, and texts without their separator line, are refused with the
  // picture tool's fault, and the station goes on with its own.
  for (const [input, file, fault] of [
    ['#load-pictures', path.join(expected, 'title.png'), 'title.png: a picture, not a portrait file'],
    ['#load-texts', noSeparator, 'no separator line "=====": the program stops at start-up'],
  ]) {
    await page.setInputFiles(input, file);
    await page
      .waitForFunction((fault) => document.getElementById('message').textContent.includes(fault), fault, {
        timeout: 10000,
      })
      .catch(() => {});
    const refused = await page.textContent('#message');
    check(
      refused.includes(fault) && (await runsOf(page)) === runs + 1,
      `${path.basename(file)} is refused with its fault, and the station keeps its own: ${refused}`,
    );
  }
  await page.click('#restart');
  await settled(page, runs + 2);
  await compareScreen(page, 'own-title');

  // The key viewer, with the Cyrillic layout.
  runs = await runsOf(page);
  await page.selectOption('#program', 'cyrkbd');
  await settled(page, runs + 1);
  await typeSteps(page, viewer, { 'viewer-cyrillic': 'key-viewer.png' });
  await page.keyboard.press('CapsLock');
  await settled(page, runs + 1);
  check(await page.$eval('#light-caps', (light) => light.classList.contains('on')), 'Caps Lock lights its light');
  // Keys typed faster than the viewer reads them overflow the keyboard buffer: the driver beeps.
  const beepsBefore = await page.evaluate(() => window.beeps);
  await page.evaluate(() => {
    for (let i = 0; i < 20; i++)
      for (const type of ['keydown', 'keyup']) document.dispatchEvent(new KeyboardEvent(type, { code: 'KeyA' }));
  });
  await settled(page, runs + 1);
  check((await page.evaluate(() => window.beeps)) > beepsBefore, 'a full keyboard buffer beeps through Web Audio');
  runs = await runsOf(page);
  await page.selectOption('#program', 'vizora');
  await settled(page, runs + 1);
  runs = await runsOf(page);
  await page.setInputFiles('#load-texts', ownTexts);
  await settled(page, runs + 1);
  await typeSteps(page, ownPortrait);
  // Texts with a warning alone are taken, and the warning is shown.
  runs = await runsOf(page);
  await page.setInputFiles('#load-texts', inUtf8);
  await settled(page, runs + 1);
  const warned = await page.textContent('#message');
  check(
    warned.includes('is now Vizora.txt of the station, with warnings') && warned.includes('in UTF-8'),
    `texts with a warning are taken, and the page shows it: ${warned}`,
  );

  // Full screen on request, and back.
  await page.click('#full-screen');
  await page.waitForFunction(() => document.fullscreenElement?.id === 'monitor');
  await page.click('#full-screen');
  await page.waitForFunction(() => document.fullscreenElement === null);
  check(true, 'the picture goes full screen and back');

  // A new station directory, only once the user agrees: the archive goes, the data set comes.
  page.once('dialog', (dialog) => dialog.dismiss());
  await page.click('#new-station');
  const kept = await download('#download-archive');
  check(kept.equals(nativeArchives), `declining a new station keeps the archive (${kept.length} bytes)`);
  runs = await runsOf(page);
  await page.selectOption('#lang', 'ru');
  page.once('dialog', (dialog) => dialog.accept());
  await page.click('#new-station');
  await settled(page, runs + 1);
  await typeSteps(page, russian);
  // At the first portrait a testing is under way: leaving the page asks first, and the user stays.
  const asked = new Promise((resolve) => {
    page.once('dialog', (dialog) => (resolve(dialog.type()), dialog.dismiss()));
    page.once('close', () => resolve('no question'));
  });
  await page.close({ runBeforeUnload: true });
  check((await asked) === 'beforeunload' && !page.isClosed(), 'leaving the page during a testing asks first');
  await page.click('#download-archive');
  check((await page.textContent('#message')).includes('no VIZORA.DAT'), 'a new station has no archive');
  await page.click('#download-log');
  check((await page.textContent('#message')).includes('no research log'), 'a new station has no research log');

  // Storage that fails: the page says that the testing is not stored.
  await page.evaluate(() => {
    IDBDatabase.prototype.transaction = () => {
      throw new DOMException('The disk is full.', 'QuotaExceededError');
    };
  });
  await typeSteps(page, [{ keys: [...repeat(48, ['Enter']), 'Space'] }]);
  const unstored = await page.textContent('#message');
  check(
    (await page.evaluate(() => document.body.dataset.storage)) === 'failed' &&
      unstored.includes('The testing is not stored') && unstored.includes('VIZORA.DAT'),
    `the page says when the testing could not be stored: ${unstored}`,
  );
  if (options.shots) await page.screenshot({ path: path.join(options.shots, 'not-stored.png') });
  // A testing only in this tab is still under way: leaving asks first, and the user leaves.
  let leaving = 'no question';
  const leave = (dialog) => ((leaving = dialog.type()), dialog.accept());
  page.once('dialog', leave);
  await page.goto(origin + '/');
  page.off('dialog', leave);
  check(leaving === 'beforeunload', 'leaving the page with a testing the browser could not store asks first');

  // A participant code that would break a line of the log, come to the station cut short at its NUL, or
  // turn the direction of what follows: the page refuses it, says why and to change the address, and starts
  // no testing under it.
  for (const [code, expected] of [
    ['P%0A42', 'a participant code of printable characters is expected'],
    ['A%00B', 'a participant code of printable characters is expected'],
    ['A%E2%80%AEB', 'a participant code without controls of the writing direction is expected'],
  ]) {
    await page.goto(origin + '/?participant=' + code);
    await page.waitForFunction(() => document.body.dataset.station === 'refused');
    const refusal = await page.textContent('#message');
    check(
      refusal.includes(expected) && refusal.includes('Correct the code in the address') && (await runsOf(page)) === 0,
      `the page refuses the participant code ${code}, and says why: ${refusal}`,
    );
    if (options.shots) await page.screenshot({ path: path.join(options.shots, 'participant-refused.png') });
  }

  // ?participant=ask: the page's own form asks for each testing's code at its first portrait, the PC
  // paused meanwhile; an empty code is refused there and asked again.
  await page.goto(origin + '/?participant=ask');
  await settled(page, 1);
  for (const [code, more] of [['A-1', 'y'], ['A 2', 'n']]) {
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.body.dataset.station === 'asking', null, { timeout: 30000 });
    if (code === 'A-1') {
      await page.click('#participant-form button');
      await page.waitForFunction(
        () => document.getElementById('participant-problem').textContent === 'a code is expected',
        null,
        { timeout: 30000 },
      );
      if (options.shots) await page.screenshot({ path: path.join(options.shots, 'participant-asked.png') });
    }
    await page.fill('#participant-code', code);
    await page.press('#participant-code', 'Enter');
    await settled(page, 1);
    await typeSteps(page, [{ keys: [...repeat(48, ['Enter']), 'Space', more] }]);
  }
  await page.waitForFunction(() => document.body.dataset.station === 'ended');
  const askedCodes = (await download('#download-log'))
    .toString('utf8')
    .split('\n')
    .filter((line) => line !== '')
    .map((line) => JSON.parse(line))
    .filter((line) => line.kind === 'testing')
    .slice(-2)
    .map((line) => line.participant);
  check(
    askedCodes.join(',') === 'A-1,A 2',
    `two testings with ?participant=ask are logged under the codes typed into the page (${askedCodes.join(', ')})`,
  );

  // The kiosk form, even where the ordinary one chose the key viewer: vizora's picture alone, the largest 4:3
  // the window holds, none of the station's controls; a testing under way still asks before the page is left.
  await page.evaluate(() => localStorage.setItem('vizora.program', 'cyrkbd'));
  await page.goto(origin + '/?kiosk');
  await settled(page, 1);
  await compareScreen(page, 'title');
  const kioskPicture = await page.evaluate(() => document.getElementById('screen').getBoundingClientRect());
  const [viewWidth, viewHeight] = [launchOptions.viewport.width, launchOptions.viewport.height];
  // The strip of keys for a screen without a keyboard stays under the picture.
  const stripHeight = await page.evaluate(() => document.getElementById('key-strip').getBoundingClientRect().height);
  const largest = Math.min(viewWidth, ((viewHeight - stripHeight) * 4) / 3);
  const controls = await Promise.all(['.bar', '#lights', '#message'].map((selector) => page.isVisible(selector)));
  check(
    Math.abs(kioskPicture.width - largest) <= 1 && Math.abs(kioskPicture.height - (largest * 3) / 4) <= 1 &&
      controls.every((visible) => !visible),
    `the kiosk form shows the picture alone above the keys' strip, ${kioskPicture.width.toFixed(1)}×${kioskPicture.height.toFixed(1)} ` +
      `in ${viewWidth}×${viewHeight}`,
  );
  if (options.shots) await page.screenshot({ path: path.join(options.shots, 'kiosk.png') });
  await typeSteps(page, [{ keys: ['Enter'] }]);
  const kioskAsked = new Promise((resolve) => {
    page.once('dialog', (dialog) => (resolve(dialog.type()), dialog.dismiss()));
    page.once('close', () => resolve('no question'));
  });
  await page.close({ runBeforeUnload: true });
  check((await kioskAsked) === 'beforeunload' && !page.isClosed(), 'leaving the kiosk form during a testing asks first');
  await context.close();

  await touchTesting({ chromium, launchOptions, origin, work, vizora, check, pageErrors, shots: options.shots });

  check(foreign.length === 0, `no request to any other host ${foreign.join(' ')}`);
  check(pageErrors.length === 0, `no error on the page ${pageErrors.join(' ')}`);
  console.log(
    `the title screen: shown ${toTitle.toFixed(0)} ms from the page's navigation, waiting for a key with the new ` +
      `station directory stored ${toWait.toFixed(0)} ms; ${(firstScreenBytes / 1024).toFixed(0)} KiB received ` +
      'before it (the goal: 150 ms, 400 KiB)',
  );
  console.log(
    `a whole testing: ${typed} ms in the page driven key by key (the station busy ${computed.toFixed(0)} ms of it), ` +
      `${native.milliseconds.toFixed(0)} ms headless`,
  );
} catch (error) {
  fail(error);
} finally {
  server.close();
  fs.rmSync(work, { recursive: true, force: true });
}
exitWithChecks();
