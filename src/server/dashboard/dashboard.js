// The researcher's dashboard: fills the page from the researcher's API. Every
// value is put in as text, never as markup, since participant codes and study
// names come from other people.
'use strict';

const $ = (id) => document.getElementById(id);

function say(text) {
  $('message').textContent = text;
}

function cell(row, text, className) {
  const td = document.createElement('td');
  td.textContent = text === null || text === undefined ? '' : String(text);
  if (className) td.className = className;
  row.appendChild(td);
  return td;
}

function clear(element) {
  element.replaceChildren();
}

// A table's one row saying it has none, across its columns.
function noRows(rows, text) {
  cell(rows.insertRow(), text).colSpan = rows.closest('table').tHead.rows[0].cells.length;
}

// Each cell named by its column's heading, which a phone's narrow page shows
// beside it, a row a card (dashboard.css); a heading only for screen readers
// names nothing on the card.
function labelCells(rows) {
  const headings = [...rows.closest('table').tHead.rows[0].cells].map((heading) =>
    heading.querySelector('.sr-only') ? '' : heading.textContent);
  for (const row of rows.rows) {
    if (row.cells.length !== headings.length) continue;
    [...row.cells].forEach((td, at) => { td.dataset.label = headings[at]; });
  }
}

function show(section) {
  for (const id of ['login', 'studies', 'study']) $(id).hidden = id !== section;
}

class NoSession extends Error {}

async function api(method, path, body) {
  const options = { method, headers: {} };
  if (body !== undefined) {
    options.headers['Content-Type'] = 'application/json';
    options.body = JSON.stringify(body);
  }
  const response = await fetch(path, options);
  if (response.status === 401 && path !== '/api/v1/login') throw new NoSession();
  const text = await response.text();
  const data = text && response.headers.get('Content-Type') === 'application/json' ? JSON.parse(text) : null;
  if (!response.ok) throw new Error(data && data.error ? data.error : `the server answered ${response.status}`);
  return data;
}

function studyIdOfAddress() {
  const match = /^\/admin\/studies\/(\d+)$/.exec(location.pathname);
  return match ? match[1] : null;
}

function duration(start, end) {
  if (!start || !end) return '';
  const seconds = Math.round((Date.parse(end) - Date.parse(start)) / 1000);
  if (!Number.isFinite(seconds) || seconds < 0) return '';
  return `${Math.floor(seconds / 60)} min ${seconds % 60} s`;
}

function levelText(row, factor) {
  const balance = row[`balance_F${factor}`];
  const level = row.levels ? row.levels[factor - 1] : null;
  if (typeof balance !== 'number') return '';
  return `${balance.toFixed(2)} (level ${level > 0 ? '+' : ''}${level})`;
}

async function showStudies() {
  const studies = await api('GET', '/api/v1/studies');
  const rows = $('study-rows');
  clear(rows);
  for (const study of studies) {
    const row = rows.insertRow();
    const link = document.createElement('a');
    link.href = `/admin/studies/${study.id}`;
    link.textContent = study.name;
    cell(row, '').appendChild(link);
    cell(row, study.lang);
    cell(row, study.created);
    cell(row, study.testings);
  }
  if (studies.length === 0) noRows(rows, 'No study yet: make one below.');
  labelCells(rows);
  document.title = 'Vizora studies';
  show('studies');
}

function fillProgress(progress) {
  const list = $('progress');
  clear(list);
  for (const [name, value] of [['Testings stored', progress.stored], ['Runs started', progress.started],
    ['Runs ended early', progress.aborted]]) {
    const term = document.createElement('dt');
    term.textContent = name;
    const count = document.createElement('dd');
    count.textContent = String(value);
    const group = document.createElement('div');
    group.append(term, count);
    list.appendChild(group);
  }
  const days = $('day-rows');
  clear(days);
  for (const day of progress.by_day) {
    const row = days.insertRow();
    for (const value of [day.day, day.stored, day.started, day.aborted]) cell(row, value);
  }
  if (progress.by_day.length === 0) noRows(days, 'No run yet.');
  labelCells(days);
}

function fillParticipants(studyId, participants) {
  const rows = $('participant-rows');
  clear(rows);
  for (const { participant, stored, started, aborted } of participants) {
    const row = rows.insertRow();
    cell(row, participant === '' ? '(no code)' : participant, 'code');
    cell(row, stored);
    cell(row, started);
    cell(row, aborted);
    const button = document.createElement('button');
    button.type = 'button';
    button.className = 'quiet';
    button.textContent = 'Withdraw';
    button.setAttribute('aria-label', `Withdraw participant ${participant}`);
    button.hidden = participant === '';
    button.addEventListener('click', () => withdraw(studyId, participant, stored));
    cell(row, '').appendChild(button);
  }
  if (participants.length === 0) noRows(rows, 'No participant yet.');
  labelCells(rows);
}

async function withdraw(studyId, participant, stored) {
  if (!confirm(`Remove the ${stored} testing(s) of participant “${participant}” and their log lines? ` +
      'This cannot be undone.')) return;
  const result = await api('DELETE', `/api/v1/studies/${studyId}/participants/${encodeURIComponent(participant)}`);
  await showStudy(studyId);
  say(`The participant's ${result.removed} testing(s) were removed.`);
}

function showChart(studyId, testing) {
  const image = $('chart-image');
  image.src = `/api/v1/studies/${studyId}/testings/${testing.testing}/chart.svg`;
  image.alt = `Profile chart of testing ${testing.testing}: ` +
    [1, 2, 3, 4].map((f) => `F${f} ${levelText(testing, f)}`).join(', ');
  $('chart-caption').textContent = `Testing ${testing.testing}` +
    (testing.participant ? `, participant ${testing.participant}` : '');
  $('chart').hidden = false;
  $('chart').scrollIntoView({ block: 'nearest' });
}

// The rows of the export, each with the code and the arrival the study keeps.
function fillTestings(studyId, stored, testings) {
  const rows = $('testing-rows');
  clear(rows);
  testings.forEach((testing, at) => {
    // A testing stored between the two requests has no entry yet.
    const facts = stored[at] || { participant: '', arrived: '' };
    testing.participant = facts.participant;
    const row = rows.insertRow();
    cell(row, testing.testing);
    cell(row, testing.participant, 'code');
    cell(row, testing.start || `${facts.arrived} (arrived)`);
    cell(row, duration(testing.start, testing.end));
    for (const factor of [1, 2, 3, 4]) cell(row, levelText(testing, factor));
    const button = document.createElement('button');
    button.type = 'button';
    button.className = 'quiet';
    button.textContent = 'Chart';
    button.setAttribute('aria-label', `Profile chart of testing ${testing.testing}`);
    button.addEventListener('click', () => showChart(studyId, testing));
    cell(row, '').appendChild(button);
  });
  if (testings.length === 0) noRows(rows, 'No testing stored yet.');
  labelCells(rows);
  $('chart').hidden = true;
}

function fillDownloads(studyId) {
  const list = $('downloads');
  clear(list);
  const base = `/api/v1/studies/${studyId}`;
  for (const [path, name] of [
    ['testings.csv', 'Testings as CSV, a row a testing'],
    ['testings.csv?log=1', 'Testings as CSV, a row a testing, with the research log\'s columns'],
    ['testings.csv?shape=long', 'Testings as CSV, a row a portrait'],
    ['testings.json', 'Testings as JSON, a row a testing'],
    ['testings.json?log=1', 'Testings as JSON, a row a testing, with the research log\'s columns'],
    ['testings.json?log=1&numbers=exact', 'Testings as JSON with the log\'s columns and the exact reals'],
    ['testings.json?shape=long', 'Testings as JSON lines, a line a portrait'],
    ['VIZORA.DAT', 'The archive VIZORA.DAT (for vizora-archive)'], ['vizora-log.jsonl', 'The research log']]) {
    const link = document.createElement('a');
    link.href = `${base}/${path}`;
    link.textContent = name;
    const item = document.createElement('li');
    item.appendChild(link);
    list.appendChild(item);
  }
}

function fillLinks(links) {
  const rows = $('link-rows');
  clear(rows);
  for (const link of links) {
    const row = rows.insertRow();
    // A phone shows the address's end, /s/… or /p/…, which tells the links apart;
    // the whole is its title and the Copy button's.
    const end = link.address.lastIndexOf('/', link.address.lastIndexOf('/') - 1);
    const site = document.createElement('span');
    site.className = 'site';
    site.textContent = link.address.slice(0, end);
    const path = document.createElement('span');
    path.className = 'path';
    path.textContent = link.address.slice(end);
    const address = cell(row, '', 'link');
    address.title = link.address;
    address.append(site, path);
    cell(row, link.kind);
    cell(row, link.state === null ? 'takes anyone' : link.state);
    const button = document.createElement('button');
    button.type = 'button';
    button.className = 'quiet';
    button.textContent = 'Copy';
    button.setAttribute('aria-label', `Copy the link ${link.address}`);
    button.addEventListener('click', async () => {
      await navigator.clipboard.writeText(link.address);
      say('The link is copied.');
    });
    cell(row, '').appendChild(button);
  }
  labelCells(rows);
}

function fillWithdrawals(withdrawals) {
  const rows = $('withdrawal-rows');
  clear(rows);
  for (const w of withdrawals) {
    const row = rows.insertRow();
    cell(row, w.participant, 'code');
    cell(row, w.researcher);
    cell(row, w.time);
    cell(row, w.testings);
  }
  if (withdrawals.length === 0) noRows(rows, 'No withdrawal yet.');
  labelCells(rows);
}

async function showStudy(studyId) {
  const [study, testings] = await Promise.all([
    api('GET', `/api/v1/studies/${studyId}`),
    api('GET', `/api/v1/studies/${studyId}/testings.json?log=1`),
  ]);
  $('study-title').textContent = study.name;
  document.title = `${study.name} · Vizora studies`;
  $('study-facts').textContent = `Data set ${study.lang}, made ${study.created}`;
  $('closed-state').textContent = study.closed
    ? 'The study is closed: its links take no new testing.'
    : 'The study is open: its links take new testings.';
  $('close-study').hidden = study.closed;
  fillProgress(study.progress);
  fillParticipants(studyId, study.progress.by_participant);
  fillTestings(studyId, study.rows, testings);
  fillDownloads(studyId);
  fillLinks(study.links);
  fillWithdrawals(study.withdrawals);
  show('study');
}

async function showPage() {
  try {
    const session = await api('GET', '/api/v1/session');
    $('who').textContent = session.name;
    $('logout').hidden = false;
    const studyId = studyIdOfAddress();
    if (studyId) await showStudy(studyId);
    else await showStudies();
  } catch (error) {
    if (!(error instanceof NoSession)) throw error;
    $('who').textContent = '';
    $('logout').hidden = true;
    show('login');
    $('login-name').focus();
  }
}

// Runs a form's action, saying what went wrong instead of losing it.
function onSubmit(form, action) {
  form.addEventListener('submit', async (event) => {
    event.preventDefault();
    say('');
    try {
      await action(new FormData(form));
    } catch (error) {
      if (error instanceof NoSession) await showPage();
      else say(error.message);
    }
  });
}

onSubmit($('login-form'), async (data) => {
  await api('POST', '/api/v1/login', { name: data.get('name'), password: data.get('password') });
  $('login-password').value = '';
  await showPage();
});

// A file's bytes as base64, in slices small enough for one call each.
async function base64Of(file) {
  const bytes = new Uint8Array(await file.arrayBuffer());
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(binary);
}

onSubmit($('study-form'), async (data) => {
  const body = { name: data.get('name'), lang: data.get('lang') };
  for (const field of ['consent', 'closing', 'completion_url']) if (data.get(field)) body[field] = data.get(field);
  // One's own data set goes as both files, which the server checks; one alone it refuses, saying so.
  for (const field of ['pictures', 'texts']) {
    const file = data.get(field);
    if (file && file.size > 0) body[field] = await base64Of(file);
  }
  const made = await api('POST', '/api/v1/studies', body);
  history.pushState(null, '', `/admin/studies/${made.id}`);
  await showPage();
  say(`The study is made; its open link is ${made.link}`);
});

onSubmit($('links-form'), async (data) => {
  const studyId = studyIdOfAddress();
  const made = await api('POST', `/api/v1/studies/${studyId}/links`, { personal: Number(data.get('personal')) });
  await showStudy(studyId);
  say(`${made.links.length} personal link(s) made.`);
});

onSubmit($('share-form'), async (data) => {
  await api('POST', `/api/v1/studies/${studyIdOfAddress()}/shares`, { name: data.get('name') });
  say(`The study is shared with ${data.get('name')}.`);
  $('share-name').value = '';
});

$('close-study').addEventListener('click', async () => {
  const studyId = studyIdOfAddress();
  if (!confirm('Close this study? Its links will take no new testing; this cannot be undone.')) return;
  try {
    await api('POST', `/api/v1/studies/${studyId}/close`);
    await showStudy(studyId);
    say('The study is closed to new testings.');
  } catch (error) {
    if (error instanceof NoSession) await showPage();
    else say(error.message);
  }
});

$('logout').addEventListener('click', async () => {
  await api('POST', '/api/v1/logout');
  history.pushState(null, '', '/admin/');
  say('You are logged out.');
  await showPage();
});

window.addEventListener('popstate', () => showPage().catch((error) => say(error.message)));
showPage().catch((error) => say(error.message));
