// The researcher's dashboard in Debian's chromium, headless, against a study
// server of its own: log in, make a study and three personal links, a testing
// taken by keys on one of them, on the participant's page (the web station in study
// mode) in a browser of its own, seen with its chart, the CSV downloaded and
// compared with vizora-server export, the participant withdrawn and gone with their
// runs, the study closed; a study of one's own portrait file and texts; a participant
// code made of markup shown as text and run never; every page of the dashboard as
// wide as a phone's screen at most; no request to another host; no password in the
// server's output; log out.
//
// usage: node dashboard_browser_test.mjs --build build/default --site build/web [--shots FOLDER]

import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';

// The browser tests share one install of playwright-core, the web station's.
const here = path.dirname(fileURLToPath(import.meta.url));
const { chromium } = await import(
  path.join(here, '..', 'station', 'display', 'web', 'node_modules', 'playwright-core', 'index.mjs'));

const { settledOrEnded } = await import(path.join(here, '..', 'station', 'display', 'web', 'page_waits.mjs'));

const { values: options } = parseArgs({
  options: { build: { type: 'string' }, site: { type: 'string' }, shots: { type: 'string' } },
});
if (!options.build || !options.site) {
  console.error('usage: node dashboard_browser_test.mjs --build NATIVE_BUILD --site SITE [--shots FOLDER]');
  process.exit(2);
}
const serverTool = path.join(path.resolve(options.build), 'bin', 'vizora-server');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'vizora-dashboard-'));
const db = `sqlite:${path.join(work, 'studies.db')}`;
const password = 'a long pass phrase';
const markup = '<img src=x onerror="window.ranMarkup=1">';

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok' : 'FAILED'}: ${what}`);
  if (!ok) failures += 1;
}

function freePort() {
  return new Promise((resolve) => {
    const probe = net.createServer().listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

const added = spawnSync(serverTool, ['researcher', 'add', 'ada', '--db', db], { input: `${password}\n` });
if (added.status !== 0) throw new Error(`researcher add: ${added.stderr}`);
const port = await freePort();
const origin = `http://127.0.0.1:${port}`;
const server = spawn(serverTool, ['serve', '--listen', `127.0.0.1:${port}`, '--db', db, '--public-url', origin,
  '--page', path.resolve(options.site)], { stdio: ['ignore', 'pipe', 'pipe'] });
let serverOutput = '';
server.stdout.on('data', (data) => { serverOutput += data; });
server.stderr.on('data', (data) => { serverOutput += data; });
// A hang fails the test rather than holding up the run.
const bound = setTimeout(() => {
  console.error('FAILED: the test took longer than five minutes');
  server.kill();
  process.exit(1);
}, 5 * 60000);
for (let tries = 0; ; tries += 1) {
  try {
    if ((await fetch(`${origin}/healthz`)).ok) break;
  } catch {
    if (tries > 100) throw new Error('the study server does not answer');
  }
  await new Promise((resolve) => setTimeout(resolve, 100));
}

const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  headless: true,
  args: ['--disable-gpu', '--no-first-run', '--disable-background-networking',
    ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [])],
});
const context = await browser.newContext({ acceptDownloads: true, viewport: { width: 1280, height: 800 } });
const page = await context.newPage();
const foreign = [];
const pageErrors = [];
page.on('request', (request) => {
  if (!request.url().startsWith(origin)) foreign.push(request.url());
});
page.on('pageerror', (error) => pageErrors.push(error.message));
page.on('dialog', (dialog) => dialog.accept());

async function shoot(name) {
  if (!options.shots) return;
  fs.mkdirSync(options.shots, { recursive: true });
  for (const [width, height] of [[1280, 800], [390, 844]]) {
    await page.setViewportSize({ width, height });
    await page.screenshot({ path: path.join(options.shots, `${name}-${width}x${height}.png`), fullPage: true });
  }
  await page.setViewportSize({ width: 1280, height: 800 });
}

// A page of the dashboard at a phone's 390×844: nothing wider than the screen,
// neither the page nor a table in a box of its own, so that no column is cut.
async function fitsPhone(name) {
  await page.setViewportSize({ width: 390, height: 844 });
  const widths = await page.evaluate(() => ({
    page: document.scrollingElement.scrollWidth,
    screen: innerWidth,
    boxes: [...document.querySelectorAll('.scroll')].every((box) => box.scrollWidth <= box.clientWidth),
  }));
  await page.setViewportSize({ width: 1280, height: 800 });
  check(widths.page <= widths.screen && widths.boxes,
    `the ${name} fits a phone's screen (${widths.page} px of ${widths.screen}, every table within its box: ${widths.boxes})`);
}

// The keys of a whole testing: Enter leaves the title; each portrait's box is moved
// to from the middle one and accepted, the ratings 1 to 5 in turn so that the profile
// is not flat; Space leaves the report, which stores the testing.
const StartingBox = 3;
const testingKeys = ['Enter'];
for (let n = 0; n < 48; n += 1) {
  const box = (n % 5) + 1;
  testingKeys.push(...Array(Math.abs(box - StartingBox)).fill(box > StartingBox ? 'ArrowRight' : 'ArrowLeft'), 'Enter');
}
testingKeys.push('Space');

// A testing taken by keys on a link's page, the participant's, in a browser of its
// own, for the participant code of markup; true once the page says the server has it.
async function takeTesting(address) {
  const own = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const participantPage = await own.newPage();
  participantPage.on('request', (request) => {
    if (!request.url().startsWith(origin)) foreign.push(request.url());
  });
  participantPage.on('pageerror', (error) => pageErrors.push(error.message));
  try {
    await participantPage.goto(`${address}?participant=${encodeURIComponent(markup)}`);
    await participantPage.waitForFunction(() => document.body.dataset.station === 'waiting', null, { timeout: 60000 });
    await participantPage.focus('#screen');
    for (const key of testingKeys) {
      await participantPage.keyboard.press(key);
      await settledOrEnded(participantPage);
    }
    await participantPage.waitForFunction(() => document.body.dataset.study === 'stored', null, { timeout: 60000 });
    check(await participantPage.evaluate(() => window.ranMarkup === undefined),
      'the participant code ran nothing on the participant\'s page');
    return true;
  } catch (error) {
    console.error(error);
    return false;
  } finally {
    await own.close();
  }
}

try {
  await page.goto(`${origin}/`);
  await page.locator('#login-form').waitFor();
  await shoot('login');
  await fitsPhone('login');
  await page.locator('#login-name').fill('ada');
  await page.locator('#login-password').fill('wrong');
  await page.getByRole('button', { name: 'Log in' }).click();
  await page.locator('#message', { hasText: 'wrong' }).waitFor();
  check(await page.locator('#login').isVisible(), 'a wrong password leaves the login');
  await page.locator('#login-password').fill(password);
  await page.getByRole('button', { name: 'Log in' }).click();
  await page.locator('#studies').waitFor();
  const cookie = (await context.cookies()).find((c) => c.name === 'vizora_session');
  check(cookie && cookie.httpOnly && cookie.sameSite === 'Strict', 'the session cookie is HttpOnly and SameSite=Strict');
  check(await page.evaluate(() => document.cookie) === '', 'the page\'s script cannot read the session');

  await page.locator('#study-name').fill('Pilot');
  await page.getByRole('button', { name: 'Make the study' }).click();
  await page.locator('#study-title', { hasText: 'Pilot' }).waitFor();
  const studyId = /\/admin\/studies\/(\d+)$/.exec(page.url())[1];
  await page.getByLabel('Personal links to make').fill('3');
  await page.getByRole('button', { name: 'Make them' }).click();
  await page.locator('#message', { hasText: '3 personal link(s) made' }).waitFor();
  const links = await page.locator('#link-rows tr').evaluateAll((rows) =>
    rows.map((row) => [...row.cells].map((c) => c.textContent)));
  check(links.length === 4 && links.slice(1).every((l) => l[1] === 'personal' && l[2] === 'unused'),
    'the open link and three unused personal links are listed');

  // The participant's testing, taken on the personal link's page in a browser of its own.
  const token = links[1][0].split('/p/')[1];
  check(await takeTesting(links[1][0]), 'the testing taken on the participant\'s page is stored');

  await page.reload();
  await page.locator('#testing-rows tr').first().waitFor();
  const row = await page.locator('#testing-rows tr').first().evaluate((tr) => [...tr.cells].map((c) => c.textContent));
  check(row[0] === '1' && row[1] === markup, 'the testing\'s row shows the participant code as text');
  check(await page.locator('#testing-rows img, #participant-rows img').count() === 0, 'no markup of the code is made');
  check(/\(level [+-]?\d\)/.test(row[4]), 'the row gives F1 with its level');
  const state = await page.locator('#link-rows tr').nth(1).evaluate((tr) => tr.cells[2].textContent);
  check(state === 'stored', 'the link used is stored');
  await page.getByRole('button', { name: 'Profile chart of testing 1' }).click();
  await page.waitForFunction(() => document.getElementById('chart-image').naturalWidth > 0);
  check(await page.locator('#chart').isVisible(), 'the testing\'s profile chart is shown');
  await shoot('study');
  await fitsPhone('study\'s page, with its testing, chart and links,');

  const [download] = await Promise.all([page.waitForEvent('download'),
    page.getByRole('link', { name: 'Testings as CSV, a row a testing', exact: true }).click()]);
  check(download.suggestedFilename() === 'Pilot-testings.csv', `the CSV is named by the study (${download.suggestedFilename()})`);
  const downloaded = fs.readFileSync(await download.path(), 'utf8');
  const exported = spawnSync(serverTool, ['export', studyId, '--db', db], { encoding: 'utf8' });
  check(exported.status === 0 && downloaded === exported.stdout, 'the CSV downloaded is vizora-server export\'s');

  await page.getByRole('button', { name: `Withdraw participant ${markup}` }).click();
  await page.locator('#message', { hasText: 'were removed' }).waitFor();
  check(await page.locator('#testing-rows', { hasText: 'No testing stored yet.' }).count() === 1,
    'the participant\'s testing is gone');
  const withdrawal = await page.locator('#withdrawal-rows tr').first().evaluate((tr) =>
    [...tr.cells].map((c) => c.textContent));
  check(withdrawal[0] === markup && withdrawal[1] === 'ada' && withdrawal[3] === '1', 'the withdrawal is recorded');
  const runsLeft = await page.locator('#progress dd').nth(1).textContent();
  check(runsLeft === '0' && await page.locator('#participant-rows', { hasText: 'No participant yet.' }).count() === 1,
    `the participant's runs are gone from the progress too (${runsLeft} left)`);
  check(spawnSync(serverTool, ['export', studyId, '--db', db], { encoding: 'utf8' }).stdout.split('\n').length === 2,
    'the export holds the header alone');

  await page.getByRole('button', { name: 'Close the study to new testings' }).click();
  await page.locator('#message', { hasText: 'closed to new testings' }).waitFor();
  const closed = await (await page.request.get(`${origin}/api/v1/links/${token}`)).json();
  check(closed.closed === true, 'a closed study\'s link says so');

  // A study of one's own portrait file and texts, chosen in the form.
  await page.goto(`${origin}/admin/`);
  await page.locator('#study-name').fill('Own');
  // The build's portrait file, drawn by the generator, and the Russian texts beside
  // the English page, which no shipped data set pairs.
  const ownPicture = path.join(path.resolve(options.build), 'data', 'Vizora.PIC');
  await page.getByLabel(/Your own portrait file/).setInputFiles(ownPicture);
  const ownTexts = path.join(here, '..', '..', 'data', 'ru', 'Vizora.txt');
  await page.getByLabel(/Your own texts/).setInputFiles(ownTexts);
  await page.getByRole('button', { name: 'Make the study' }).click();
  await page.locator('#study-title', { hasText: 'Own' }).waitFor();
  const ownToken = /\/s\/([a-z2-7]{26})/.exec(await page.locator('#message').textContent())[1];
  const ownPictures = await (await page.request.get(`${origin}/api/v1/links/${ownToken}/Vizora.PIC`)).body();
  const ownTextsKept = await (await page.request.get(`${origin}/api/v1/links/${ownToken}/Vizora.txt`)).body();
  check(ownPictures.equals(fs.readFileSync(ownPicture)) && ownTextsKept.equals(fs.readFileSync(ownTexts)),
    'the study keeps the portrait file and texts chosen');

  await page.goto(`${origin}/admin/`);
  await page.locator('#study-rows a', { hasText: 'Pilot' }).waitFor();
  await shoot('studies');
  await fitsPhone('list of studies');
  await page.getByRole('button', { name: 'Log out' }).click();
  await page.locator('#login').waitFor();
  const after = await page.request.get(`${origin}/api/v1/studies`);
  check(after.status() === 401, 'logged out, the API answers 401');

  check(await page.evaluate(() => window.ranMarkup === undefined), 'the participant code ran nothing');
  check(foreign.length === 0, `no request to another host ${foreign.join(' ')}`);
  check(pageErrors.length === 0, `no error in the page ${pageErrors.join(' ')}`);
  check(serverOutput.includes('serving') && !serverOutput.includes(password) && !serverOutput.includes('wrong'),
    'the server\'s output names no password');
} finally {
  await browser.close();
  server.kill();
  clearTimeout(bound);
  fs.rmSync(work, { recursive: true, force: true });
}
console.log(failures === 0 ? 'dashboard browser test: all passed' : `dashboard browser test: ${failures} FAILED`);
process.exit(failures === 0 ? 0 : 1);
