// The station's page sends its archive to a study, in Debian's chromium, headless,
// against vizora-server on a database of its own, which serves the page under
// /station/: two testings go to an open link, each stored once however often they
// are sent, with their log lines; a personal link takes one of them and refuses the
// other; an unknown link refuses both; a link on another host is refused by the
// page, which sends it nothing.
//
// usage: node station_push_test.mjs --site build/web --build build/default

import { chromium } from 'playwright-core';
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
  console.error('usage: node station_push_test.mjs --site SITE --build NATIVE_BUILD');
  process.exit(2);
}
const site = path.resolve(options.site);
const serverTool = path.join(path.resolve(options.build), 'bin', 'vizora-server');

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'vizora-station-push-'));
const database = `sqlite:${path.join(work, 'study.db')}`;

endWithin(5);

const { origin, command: serverCommand, start: startServer, stop: stopServer } = await studyServer({
  serverTool,
  database,
  site,
});
const { port } = new URL(origin);

// A whole testing on the station's page for the participant, every portrait rated 3;
// the program then ends, and the page stores its files.
async function takeTesting(page, participant) {
  await page.goto(`${origin}/station/index.html?participant=${participant}`);
  await page.waitForFunction(() => document.body.dataset.station === 'waiting', null, { timeout: 30000 });
  await page.focus('#screen');
  for (const key of ['Enter', ...repeat(48, ['Enter']), 'Space', 'n']) {
    await page.keyboard.press(key);
    await settledOrEnded(page);
  }
  await page.waitForFunction(() => document.body.dataset.station === 'ended', null, { timeout: 30000 });
}

// What the page says once it has sent the archive to the link given.
async function sendTo(page, link) {
  await page.evaluate(() => delete document.body.dataset.push);
  await page.fill('#push-link', link);
  await page.click('#push');
  await page.waitForFunction(() => document.body.dataset.push === 'sent', null, { timeout: 60000 });
  return page.textContent('#message');
}

const stored = (study) =>
  serverCommand('export', study, '--format', 'csv', '--log').trimEnd().split('\n').slice(1);

const [studyId, openLink] = serverCommand('study', 'create', 'Lab study').trim().split('\n');
const openToken = /\/s\/([A-Za-z0-9]+)/.exec(openLink)[1];
const [personalStudy] = serverCommand('study', 'create', 'Personal study').trim().split('\n');
const personalToken = /\/p\/([A-Za-z0-9]+)/.exec(serverCommand('study', 'links', personalStudy, '--personal', '1'))[1];
const server = await startServer();

const requests = [];
const pageErrors = [];
const context = await chromium.launchPersistentContext(path.join(work, 'profile'), launchOptions);
context.on('request', (request) => requests.push(request.url()));

try {
  const page = context.pages()[0] ?? (await context.newPage());
  page.on('pageerror', (error) => pageErrors.push(error.message));
  await takeTesting(page, 'P1');
  await takeTesting(page, 'P2');

  const first = await sendTo(page, `${origin}/s/${openToken}`);
  check(first.startsWith('Sent to the study: 2 new, 0 already there, 0 refused, 0 not sent.'), `both sent: ${first}`);
  const rows = stored(studyId);
  check(
    rows.length === 2 && rows[0].includes(',P1,') && rows[1].includes(',P2,'),
    'the server holds the two testings with their log lines’ participants',
  );

  // After a reload, from the link as the participants get it: the same keys.
  await page.reload();
  await page.waitForFunction(() => document.body.dataset.station === 'waiting', null, { timeout: 30000 });
  const again = await sendTo(page, `${origin}/s/${openToken}?participant=X`);
  check(again.startsWith('Sent to the study: 0 new, 2 already there'), `sent again, both already there: ${again}`);
  check(stored(studyId).join('\n') === rows.join('\n'), 'nothing is stored twice');

  const personal = await sendTo(page, `${origin}/p/${personalToken}`);
  check(
    personal.includes('1 new, 0 already there, 1 refused, 0 not sent') &&
      personal.includes('testing 2: refused: this personal link holds a testing already'),
    `a personal link takes one testing and refuses the other: ${personal}`,
  );

  const unknown = await sendTo(page, `${origin}/s/${'a'.repeat(26)}`);
  check(unknown.includes('0 new, 0 already there, 2 refused') && unknown.includes('no such link'),
    `an unknown link refuses both: ${unknown}`);

  // localhost is this machine too, but another origin, which the page's policy forbids it.
  const elsewhere = `http://localhost:${port}/s/${openToken}`;
  await page.evaluate(() => (document.getElementById('message').textContent = ''));
  await page.fill('#push-link', elsewhere);
  await page.click('#push');
  await page.waitForFunction(() => document.getElementById('message').textContent !== '');
  const refused = await page.textContent('#message');
  check(
    refused.includes('only to the study server that serves this page') &&
      !requests.some((url) => url.startsWith(`http://localhost:${port}/`)),
    `a link on another host is refused, and nothing is sent there: ${refused}`,
  );
  check(pageErrors.length === 0, `no error on the page ${pageErrors.join(' ')}`);
} catch (error) {
  fail(error);
} finally {
  await context.close();
  await stopServer(server);
  fs.rmSync(work, { recursive: true, force: true });
}
exitWithChecks();
