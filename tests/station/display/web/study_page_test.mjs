// The study's participant page in Debian's chromium, headless, against vizora-server on
// a database of its own: the consent first; a whole testing from an open link reaches
// the server; one finished with the network off (and the browser's storage full) is
// stored once the network is back; one finished offline, the page then closed, is
// stored at the next visit; the study's testings are then exactly those records, each
// stored once; without a code in the address the page asks for one.
//
// usage: node study_page_test.mjs --site build/web --build build/default

import { chromium } from 'playwright-core';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';

import { launchOptions } from './chromium.mjs';
import { repeat, settledOrEnded } from './page_waits.mjs';
import { studyServer } from './study_server.mjs';
import { check, endWithin, exitWithChecks, fail } from './test_checks.mjs';

const { values: options } = parseArgs({ options: { site: { type: 'string' }, build: { type: 'string' } } });
if (!options.site || !options.build) {
  console.error('usage: node study_page_test.mjs --site SITE --build NATIVE_BUILD');
  process.exit(2);
}
const site = path.resolve(options.site);
const [serverTool, archiveTool] = ['vizora-server', 'vizora-archive'].map((name) =>
  path.join(path.resolve(options.build), 'bin', name),
);

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'vizora-study-page-'));
const database = `sqlite:${path.join(work, 'study.db')}`;
const Consent = 'I take part of my own free will.';
const Closing = 'Thank you: that was the whole study.';

endWithin(10);

const { origin, command: serverCommand, start: startServer, stop: stopServer } = await studyServer({
  serverTool,
  database,
  site,
});

// The keys of a testing: Enter leaves the title, then each portrait's box is moved to
// (or not) and accepted. The program stores the testing when the report is left, with
// the last key, which is the caller's.
const ratedAll = (moves) => ['Enter', ...repeat(48, [...moves, 'Enter'])];
const Stores = 'Space';

async function type(page, keys) {
  for (const key of keys) {
    await page.keyboard.press(key);
    await settledOrEnded(page);
  }
}

const runsOf = (page) => page.evaluate(() => Number(document.body.dataset.runs));
const studyState = (page) => page.evaluate(() => document.body.dataset.study);
const waitForStudy = (page, state) =>
  page.waitForFunction((state) => document.body.dataset.study === state, state, { timeout: 60000 });
const waitForNothingUnsent = (page) =>
  page.waitForFunction(() => document.body.dataset.studyUnsent === '0', null, { timeout: 60000 });

// The page at a link: the consent agreed to, then the station waiting at the title.
async function openStudy(page, address) {
  await page.goto(address);
  await page.waitForSelector('#study-agree', { state: 'visible', timeout: 30000 });
  await page.click('#study-agree');
  await page.waitForFunction(() => document.body.dataset.station === 'waiting', null, { timeout: 30000 });
  await page.focus('#screen');
}

const stored = (study = studyId) =>
  serverCommand('export', study, '--format', 'csv', '--log').trimEnd().split('\n').slice(1);

const textFile = (name, text) => (fs.writeFileSync(path.join(work, name), text), path.join(work, name));
const [studyId, openLink] = serverCommand(
  ...['study', 'create', 'Browser study'],
  ...['--consent', textFile('consent.txt', Consent), '--closing', textFile('closing.txt', Closing)],
)
  .trim()
  .split('\n');
const token = /\/s\/([A-Za-z0-9]+)/.exec(openLink)[1];
let server = await startServer();
const address = (participant) => `${origin}/s/${token}?participant=${participant}`;

const foreign = [];
const pageErrors = [];
const context = await chromium.launchPersistentContext(path.join(work, 'profile'), launchOptions);
context.on('request', (request) => {
  if (!request.url().startsWith(origin + '/')) foreign.push(request.url());
});
const watched = (page) => (page.on('pageerror', (error) => pageErrors.push(error.message)), page);

try {
  let page = watched(context.pages()[0] ?? (await context.newPage()));

  // The consent comes first: the test starts only after "I agree".
  await page.goto(address('S1'));
  await page.waitForSelector('#study-agree', { state: 'visible', timeout: 30000 });
  check((await page.textContent('#study-consent-text')) === Consent, 'the page shows the study’s consent text');
  check((await runsOf(page)) === 0, 'the test waits for the consent');

  // A whole testing from an open link, every portrait rated 3, reaches the server.
  await openStudy(page, address('S1'));
  await type(page, [...ratedAll([]), Stores]);
  await waitForStudy(page, 'stored');
  check(
    (await page.textContent('#study-status')).includes('reached the study’s server') &&
      (await page.textContent('#study-closing-text')) === Closing,
    'the page says the testing has reached the server, and shows the study’s closing text',
  );
  check(stored().length === 1, 'the server holds the testing');

  // A testing finished with the network off, every portrait rated 4, in a browser whose
  // storage is full: the page says it has it alone, and sends it once the network is back.
  await openStudy(page, address('S2'));
  await type(page, ratedAll(['ArrowRight']));
  await context.setOffline(true);
  await page.evaluate(() => {
    Storage.prototype.setItem = () => {
      throw new DOMException('The disk is full.', 'QuotaExceededError');
    };
  });
  await type(page, [Stores]);
  await waitForStudy(page, 'unsent');
  const onlyHere = await page.textContent('#study-status');
  check(
    onlyHere.includes('not reached the study’s server yet') && onlyHere.includes('only in this page'),
    `offline, with the browser's storage full, the page says the testing is only in the page: ${onlyHere}`,
  );
  check(stored().length === 1, 'offline, the server holds only the first testing');
  await context.setOffline(false);
  await waitForStudy(page, 'stored');
  check(stored().length === 2, 'the network back, the page sends the testing and the server stores it');

  // A testing finished offline, every portrait rated 2, and the page closed: the next
  // visit sends it. The server is stopped meanwhile (a restart it is, to the page), so
  // that no request of the page's closing reaches it past the browser's offline mode.
  await openStudy(page, address('S3'));
  await type(page, ratedAll(['ArrowLeft']));
  await context.setOffline(true);
  await type(page, [Stores]);
  await waitForStudy(page, 'unsent');
  check(
    (await page.textContent('#study-status')).includes('kept in this browser'),
    'offline, the page says the testing is kept in the browser until it reaches the server',
  );
  await stopServer(server);
  await page.close();
  check(stored().length === 2, 'the page closed offline, the server holds two testings');
  server = await startServer();
  await context.setOffline(false);
  page = watched(await context.newPage());
  await page.goto(`${origin}/s/${token}`);
  await waitForNothingUnsent(page);
  check((await studyState(page)) === 'stored', 'the next visit sends the testing left in the browser');
  // Without a code in the address, the page asks for each testing's.
  await page.click('#study-agree');
  await page.waitForFunction(() => document.body.dataset.station === 'waiting', null, { timeout: 30000 });
  await page.focus('#screen');
  await page.keyboard.press('Enter');
  await page.waitForSelector('#participant-code', { state: 'visible', timeout: 30000 });
  check(true, 'without a code in the address, the page asks for the participant code');

  // The study's testings: exactly those three records, each once, in the order stored.
  const records = path.join(work, 'VIZORA.DAT');
  fs.writeFileSync(records, Buffer.concat([3, 4, 2].map((rating) => Buffer.alloc(48, rating))));
  const expected = spawnSync(archiveTool, ['export', '--format', 'csv', '--file', records], { encoding: 'utf8' });
  const exported = serverCommand('export', studyId, '--format', 'csv');
  check(exported === expected.stdout, 'the study’s testings are exactly the three records typed, each once');
  const participants = stored().map((row) => row.split(',').find((cell) => /^S[0-9]$/.test(cell)));
  check(participants.join(' ') === 'S1 S2 S3', `each testing is its participant’s (${participants.join(' ')})`);

  // A personal link, of a study with a completion address: its testing stored, the page
  // goes there; the link then starts no test, and says why.
  const [personalStudy] = serverCommand('study', 'create', 'Personal study', '--completion-url', `${origin}/healthz`)
    .trim()
    .split('\n');
  const personal = serverCommand('study', 'links', personalStudy, '--personal', '1').trim();
  const personalAddress = `${origin}/p/${/\/p\/([A-Za-z0-9]+)/.exec(personal)[1]}`;
  await page.goto(`${personalAddress}?participant=P1`);
  await page.waitForFunction(() => document.body.dataset.station === 'waiting', null, { timeout: 30000 });
  await page.focus('#screen');
  await type(page, ratedAll([]));
  await Promise.all([page.waitForURL(`${origin}/healthz`, { timeout: 30000 }), page.keyboard.press(Stores)]);
  check(stored(personalStudy).length === 1, 'the personal link’s testing stored, the page goes to the completion address');
  await page.goto(personalAddress);
  await page.waitForFunction(() => document.getElementById('study-status').textContent !== '', null, { timeout: 30000 });
  check(
    (await page.textContent('#study-status')).includes('has been used') && (await runsOf(page)) === 0,
    'a used personal link starts no test, and the page says why',
  );

  check(foreign.length === 0, `no request to any other host ${foreign.join(' ')}`);
  check(pageErrors.length === 0, `no error on the page ${pageErrors.join(' ')}`);
} catch (error) {
  fail(error);
} finally {
  await context.close();
  await stopServer(server);
  fs.rmSync(work, { recursive: true, force: true });
}
exitWithChecks();
