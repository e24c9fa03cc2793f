// The page in study mode: served by the study server at /s/TOKEN (an open link) or
// /p/TOKEN (a personal link), it runs vizora with the study's data set and sends
// each stored testing to the server. A testing stored by the station is kept in the
// browser's storage (localStorage, written at once) until the server acknowledges
// it, and sent again with the same key after a network fault, a reload, a closed
// tab or on the next visit, so that the server stores it exactly once.
//
// The page (page.js) shows its kiosk form and takes the study's data set from the
// server (vizoraPageSettings), and asks VizoraStudy, which is null outside study mode:
//   token                  the link's
//   prepare()              the link's facts and the consent given; resolves to
//                          { participant }, the address's code or ask (the page asks
//                          before each testing), or to null when the test is not to
//                          start (an unknown or closed link, a used one)
// and tells of each testing by its events (vizora-testing-begun, -stored, -aborted).
// The testings' state is shown on the body: data-study (sending, stored, unsent,
// refused) and data-study-unsent (how many wait in this browser).
'use strict';

const VizoraStudy = (() => {
  const link = /^\/[sp]\/([A-Za-z0-9]{1,64})$/.exec(location.pathname);
  if (!link) return null;
  const token = link[1];
  const api = `/api/v1/links/${token}`;
  const OutboxPrefix = 'vizora.study.';
  const FirstRetry = 1000, LastRetry = 15000;  // milliseconds
  const AnswerWait = 20000;  // milliseconds: a server that holds a request without answering is a fault too
  const DataSet = ['Vizora.PIC', 'Vizora.txt'];

  const element = (id) => document.getElementById(id);

  function tell(text, problem = false) {
    const status = element('study-status');
    status.textContent = text;
    status.classList.toggle('problem', problem);
  }

  // ---- The testings waiting for the server's acknowledgement, in the browser's storage.

  // Testings the browser would not keep (its storage full or refused): sent from this tab alone.
  const onlyHere = new Map();

  function keep(name, entry) {
    try {
      localStorage.setItem(name, JSON.stringify(entry));
    } catch {
      onlyHere.set(name, entry);
    }
  }

  function forget(name) {
    localStorage.removeItem(name);
    onlyHere.delete(name);
  }

  // Every link's testings: one stored on a visit to another link of this server goes too.
  function waiting() {
    const entries = [...onlyHere].map(([name, entry]) => ({ name, ...entry }));
    for (let i = 0; i < localStorage.length; i++) {
      const name = localStorage.key(i);
      if (!name.startsWith(OutboxPrefix)) continue;
      try {
        entries.push({ name, ...JSON.parse(localStorage.getItem(name)) });
      } catch {
        localStorage.removeItem(name);  // not one of ours: no testing can be made of it
      }
    }
    return entries;
  }

  function showWaiting() {
    document.body.dataset.studyUnsent = waiting().length;
  }

  function setState(state) {
    document.body.dataset.study = state;
  }

  // ---- Sending, again and again until the server has answered.

  const refusedThisVisit = new Set();  // tried again on the next visit, not now
  let sending = null;
  let retryDelay = FirstRetry;
  let retryTimer = null;
  let storedThisVisit = false;  // a testing of this link has reached the server
  let linkFacts = null;

  // What the server says of a refusal, in the participant's words.
  function refusalText(status) {
    if (status === 409) return 'this personal link already holds a testing; the server keeps that one';
    if (status === 404) return 'the server does not know this study link';
    if (status === 413) return 'the testing is larger than the server takes';
    if (status === 410) return 'the study is closed and takes no more testings';
    return `the server answered ${status}`;
  }

  async function send(entry) {
    const response = await fetch(`/api/v1/links/${entry.token}/testings`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ key: entry.key, participant: entry.participant, ratings: entry.ratings, log: entry.log }),
      cache: 'no-store',
      signal: AbortSignal.timeout(AnswerWait),
    });
    return response.status;
  }

  // Sends every waiting testing once; true when none is left to try again.
  async function sendWaiting() {
    for (const entry of waiting()) {
      if (refusedThisVisit.has(entry.name)) continue;
      let status;
      try {
        status = await send(entry);
      } catch {
        return false;  // no connection: the rest would fare no better
      }
      if (status === 200 || status === 201) {
        forget(entry.name);
        if (entry.token === token) storedThisVisit = true;
      } else if (status >= 500 || status === 408 || status === 429) {
        return false;
      } else {
        refusedThisVisit.add(entry.name);
        tell(`This testing cannot be stored on the study’s server: ${refusalText(status)}.`, true);
        setState('refused');
      }
    }
    return true;
  }

  function sayWhereTestingsAre() {
    showWaiting();
    const left = waiting().filter((entry) => !refusedThisVisit.has(entry.name));
    if (left.some((entry) => onlyHere.has(entry.name))) {
      setState('unsent');
      tell(
        'Your testing has not reached the study’s server yet, and the browser could not keep it: it is only in ' +
          'this page, which sends it as soon as the connection is back. Keep this page open until then.',
        true,
      );
    } else if (left.length > 0) {
      setState('unsent');
      tell(
        'Your testing has not reached the study’s server yet. It is kept in this browser and sent as soon as ' +
          'the connection is back: keep this page open, or come back to this link later.',
        true,
      );
    } else if (storedThisVisit) {
      setState('stored');
      tell('Your testing has reached the study’s server and is stored there.');
      showClosing();
    }
  }

  function sendSoon(delay) {
    clearTimeout(retryTimer);
    retryTimer = setTimeout(trySending, delay);
  }

  // One round at a time; a round asked for while one runs follows it.
  function trySending() {
    clearTimeout(retryTimer);
    if (sending) {
      sending.again = true;
      return sending.done;
    }
    const round = { again: false };
    round.done = (async () => {
      let allTried;
      do {
        round.again = false;
        allTried = await sendWaiting();
      } while (round.again);
      sending = null;
      sayWhereTestingsAre();
      if (allTried) retryDelay = FirstRetry;
      else {
        sendSoon(retryDelay);
        retryDelay = Math.min(retryDelay * 2, LastRetry);
      }
    })();
    sending = round;
    return round.done;
  }

  window.addEventListener('online', () => {
    retryDelay = FirstRetry;
    trySending();
  });

  // ---- The testings of this visit.

  let testingKey = null;

  // Best effort: the dashboard's count of runs begun and ended early may miss one.
  // The participant's code goes with it where the page knows it.
  function tellEvent(key, state, participant) {
    fetch(`${api}/events`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify(participant ? { key, state, participant } : { key, state }),
      keepalive: true,
    }).catch(() => {});
  }

  // The address's code is the first testing's; a later one's is asked, and only its
  // research-log line tells it.
  let addressCode = new URLSearchParams(location.search).get('participant');
  if (addressCode === 'ask') addressCode = null;

  function testingBegun() {
    testingKey = crypto.randomUUID();
    tellEvent(testingKey, 'started', addressCode);
    addressCode = null;
  }

  // The ratings as the server takes them: a digit 1-5 a portrait, in the portraits' order.
  const ratingsOf = (record) => Array.from(record, (rating) => String(rating)).join('');

  function testingStored({ detail: { record, logLine } }) {
    const log = JSON.parse(logLine);
    const key = testingKey ?? crypto.randomUUID();
    testingKey = null;
    const entry = { token, key, participant: log.participant ?? '', ratings: ratingsOf(record), log };
    keep(`${OutboxPrefix}${token}.${key}`, entry);
    showWaiting();
    setState('sending');
    tell('Sending your testing to the study’s server…');
    trySending();
  }

  function participantOf(logLine) {
    try {
      return JSON.parse(logLine).participant;
    } catch {
      return undefined;
    }
  }

  function testingAborted(event) {
    if (testingKey) tellEvent(testingKey, 'aborted', event.detail?.logLine && participantOf(event.detail.logLine));
    testingKey = null;
  }

  // A tab closed or left during a testing ends it unstored, though the station cannot
  // say so any more.
  window.addEventListener('pagehide', testingAborted);

  // While a testing waits in this browser alone, leaving the page asks first: it is
  // sent on the next visit, but only from this browser.
  window.addEventListener('beforeunload', (event) => {
    if (waiting().some((entry) => !refusedThisVisit.has(entry.name))) {
      event.preventDefault();
      event.returnValue = '';
    }
  });

  // ---- Before the test: the link's facts, the consent, the study's data set.

  // Only a web address is followed: a study's completion address is no script.
  function webAddress(text) {
    try {
      const url = new URL(text);
      return url.protocol === 'https:' || url.protocol === 'http:' ? url.href : null;
    } catch {
      return null;
    }
  }

  // The study's last word, once a testing of this link has reached the server and the
  // link's facts are known, whichever comes first; its completion address is gone to.
  let closed = false;

  function showClosing() {
    if (!storedThisVisit || !linkFacts || closed) return;
    closed = true;
    element('study-closing-text').textContent = linkFacts.closing ?? 'Thank you for taking part.';
    const completion = linkFacts.completion_url && webAddress(linkFacts.completion_url);
    const onward = element('study-completion');
    onward.hidden = !completion;
    element('study-closing').hidden = false;
    if (!completion) return;
    onward.href = completion;
    whenStationWaits(() => location.assign(completion));
  }

  // The station waits for a key only once the browser has stored its files: leaving
  // then asks nothing of the participant.
  function whenStationWaits(then) {
    if (document.body.dataset.station === 'waiting') return then();
    const watch = new MutationObserver(() => {
      if (document.body.dataset.station !== 'waiting') return;
      watch.disconnect();
      then();
    });
    watch.observe(document.body, { attributes: true, attributeFilter: ['data-station'] });
  }

  // The study's consent text, until the participant agrees.
  function consentGiven(text) {
    element('study-consent-text').textContent = text;
    element('study-consent').hidden = false;
    element('study-agree').focus();
    return new Promise((resolve) =>
      element('study-agree').addEventListener('click', () => {
        element('study-consent').hidden = true;
        resolve();
      }, { once: true }),
    );
  }

  async function fetchOk(url) {
    const response = await fetch(url, { cache: 'no-store' });
    if (!response.ok) throw Object.assign(new Error(`HTTP ${response.status}`), { status: response.status });
    return response;
  }

  // Why the test does not start on this link, or null when it does.
  function unusable(info) {
    if (info.closed) return 'This study is closed: it takes no more testings.';
    if (info.kind === 'personal' && info.state === 'stored')
      return 'This personal link has been used: its testing is stored on the study’s server.';
    return null;
  }

  async function prepare() {
    let info;
    try {
      info = await (await fetchOk(api)).json();
    } catch (error) {
      tell(
        error.status === 404
          ? 'This study link is not known to the study’s server: check the address.'
          : `The study’s server cannot be reached (${error.message}): reload the page to try again.`,
        true,
      );
      return null;
    }
    document.title = info.study;
    const refused = unusable(info);
    if (refused) {
      tell(refused, true);
      return null;
    }
    linkFacts = info;
    showClosing();
    if (info.consent) await consentGiven(info.consent);
    return { participant: new URLSearchParams(location.search).get('participant') ?? 'ask' };
  }

  // The participant's form of the page, its station directory filled with the study's
  // portraits and texts.
  window.vizoraPageSettings = {
    ...window.vizoraPageSettings,
    kiosk: true,
    dataFiles: () => Object.fromEntries(DataSet.map((name) => [name, `${api}/${name}`])),
  };
  document.addEventListener('vizora-testing-begun', testingBegun);
  document.addEventListener('vizora-testing-stored', testingStored);
  document.addEventListener('vizora-testing-aborted', testingAborted);

  // What an earlier visit left unsent goes at once, whether or not the test starts here.
  element('study').hidden = false;
  trySending();

  return { token, prepare };
})();
