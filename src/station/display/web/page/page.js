// The station's page: starts the station module (station.js) on the station
// directory kept in the browser's storage, hands it the keys, shows what it draws,
// and serves the station directory's files. It fetches nothing but its own files
// and the data set's.
//
// The page's own code (the study mode's script, loaded before this one) may set
// window.vizoraPageSettings before the page starts:
//   kiosk: true for the kiosk form, false for the ordinary one; without it, the
//     address chooses (?kiosk). The kiosk form is the subject's: the picture alone,
//     running vizora, and of the page's messages only the problems; the station's
//     controls are the administrator's, in the ordinary form.
//   dataFiles(lang): the files of the data set that fills a new station directory,
//     as {NAME: address}; by default the page's own data/LANG/Vizora.PIC and
//     data/LANG/Vizora.txt.
// The page tells that code of each testing begun, stored and ended unstored by
// events on the document (vizora-testing-…, below at "A testing under way").
'use strict';

(() => {
  const settings = window.vizoraPageSettings ?? {};
  const kiosk = settings.kiosk ?? new URLSearchParams(location.search).has('kiosk');
  document.body.classList.toggle('kiosk', kiosk);
  const StorageRoot = '/storage';
  // A study's page keeps a station directory of the study's own.
  const StationDirectory = StorageRoot + (VizoraStudy ? `/study-${VizoraStudy.token}` : '/station');
  // Where the station takes the data set of a station directory it makes from.
  const FetchedDataFolder = '/fetched';
  const DataFileNames = ['Vizora.PIC', 'Vizora.txt'];
  const pageDataFiles = (lang) => Object.fromEntries(DataFileNames.map((name) => [name, `data/${lang}/${name}`]));
  const dataFiles = settings.dataFiles ?? pageDataFiles;
  const LockName = 'vizora station';
  const ResearchLogName = 'vizora-log.jsonl';
  const Width = 640, Height = 200, Columns = 80, CellHeight = 8;
  const ShownWidth = 640, ShownHeight = 480;  // the picture at 4:3
  const BeepHertz = 900, BeepSeconds = 0.1;

  const element = (id) => document.getElementById(id);
  const screen = element('screen');
  const picture = element('picture').getContext('2d');
  const frame = picture.createImageData(Width, Height);
  const cursor = element('cursor');

  // What the user chose, kept for the next visit.
  const choices = {
    program: { element: element('program'), fallback: 'vizora' },
    machine: { element: element('machine'), fallback: 'xt' },
    lang: { element: element('lang'), fallback: 'en' },
  };
  for (const [name, choice] of Object.entries(choices)) {
    const kept = VizoraStudy ? null : localStorage.getItem('vizora.' + name);  // a study gives the same to all
    choice.element.value = kept ?? choice.fallback;
    if (choice.element.value === '') choice.element.value = choice.fallback;
  }
  // The kiosk form runs the test, whatever the ordinary one chose.
  const chosen = (name) => (kiosk && name === 'program' ? 'vizora' : choices[name].element.value);

  // The participant code of the research log, from the page's address (?participant=CODE);
  // none when the address names none. A study's page gives it once the consent is given.
  let participant = new URLSearchParams(location.search).get('participant') ?? '';
  const keepChoice = (name) => localStorage.setItem('vizora.' + name, chosen(name));

  // What the station refuses in a code on its command line, refused here as well: the
  // controls (C0, DEL and C1) would break a line of the log or a cell of a table, and a
  // NUL would cut the code short on its way to the station; a mark, embedding, override
  // or isolate of the writing direction would show the code otherwise than it is.
  const Controls = /[\u0000-\u001F\u007F-\u009F]/u;
  const DirectionControls = /[\u061C\u200E\u200F\u202A-\u202E\u2066-\u2069]/u;

  function participantRefusal() {
    if (Controls.test(participant)) return 'a participant code of printable characters is expected';
    if (DirectionControls.test(participant))
      return 'a participant code without controls of the writing direction is expected';
    return null;
  }

  // What the page says of the research log's participant codes.
  const loggedParticipant = () =>
    participant === 'ask'
      ? ' The page asks for the participant code of each testing.'
      : ` The research log records participant “${participant}”.`;

  // The code as it is, each refused character written as its code point.
  const shownCode = (code) =>
    code.replace(new RegExp(`${Controls.source}|${DirectionControls.source}`, 'gu'), (c) =>
      `<U+${c.codePointAt(0).toString(16).toUpperCase().padStart(4, '0')}>`,
    );

  // What the station says of its files, in the page's words: the user never sees the
  // folder the station directory has in the browser's storage, only the files' names.
  const inPageWords = (text) =>
    text
      .replaceAll(StationDirectory + '/', '')
      .replaceAll('the station directory ' + StationDirectory, 'the station directory in this browser')
      .replaceAll(StationDirectory, 'the station directory in this browser');

  // A problem is said so that it stands out from the page's news.
  function say(text, problem = false) {
    element('message').textContent = text;
    element('message').classList.toggle('problem', problem);
  }

  // The station's state on the page's body, with the keys it has yet to take and the
  // runs started, for whoever watches the page (its test does): starting, running,
  // waiting (for a key), ended, refused (the participant code of the address), or
  // elsewhere (open in another tab).
  function setState(state) {
    document.body.dataset.station = state;
  }

  // Whether the browser stored the station directory at the last try: kept or failed.
  function setStorage(state) {
    document.body.dataset.storage = state;
  }

  // A wait of the station's for what the page hands it (a key, a code): over when it
  // is there already, when it arrives, when the run stops, or at the time given.
  function arrival() {
    let wake = null;
    return {
      wait: (milliseconds, there) =>
        new Promise((resolve) => {
          if (there()) return resolve();
          const done = () => {
            clearTimeout(timer);
            wake = null;
            resolve();
          };
          const timer = setTimeout(done, milliseconds);
          wake = done;
        }),
      wake() {
        if (wake) wake();
      },
    };
  }

  // ---- The participant code, asked before each testing with ?participant=ask: in a form of the page's
  // own over the picture, which the PC never sees, while the PC is paused; the station checks the code
  // submitted and, refusing it, asks again with the reason.

  const codeForm = element('participant-form');
  const codeInput = element('participant-code');
  let codeGiven = null;  // submitted, not yet taken by the station
  const codeArrival = arrival();

  function askCode(problem) {
    element('participant-problem').textContent = problem;
    codeForm.hidden = false;
    setState('asking');
    codeInput.focus();
  }

  function takeCode() {
    const code = codeGiven;
    codeGiven = null;
    return code;
  }

  function codeTaken() {
    codeForm.hidden = true;
    codeInput.value = '';
    setState('running');
    screen.focus();
  }

  codeForm.addEventListener('submit', (event) => {
    event.preventDefault();
    codeGiven = codeInput.value;
    codeArrival.wake();
  });

  // ---- Keys: by their place on the keyboard, for the station to take when it looks.

  const keys = [];
  const held = new Set();
  const keyArrival = arrival();

  // A key, or a press on the picture (pointer.js).
  function queueInput(input) {
    keys.push(input);
    document.body.dataset.keys = keys.length;
    keyArrival.wake();
  }

  function queueKey(code, down, event) {
    queueInput({ code, down, ctrl: event.ctrlKey, alt: event.altKey });
  }

  function takeKey() {
    const key = keys.shift();
    document.body.dataset.keys = keys.length;
    return key;
  }

  // The PC has the keyboard, unless a control of the bar or of the study's panel has the focus.
  const bar = document.querySelector('.bar');
  const studyPanel = element('study');
  const forThePc = (event) =>
    !bar.contains(event.target) && !codeForm.contains(event.target) && !studyPanel.contains(event.target);

  document.addEventListener('keydown', (event) => {
    if (!forThePc(event)) return;
    event.preventDefault();
    startAudio();
    if (event.code === 'F11') {
      if (!event.repeat) toggleFullScreen();
      return;
    }
    if (event.code === 'F12') {
      if (!event.repeat) saveScreenshot();
      return;
    }
    held.add(event.code);
    queueKey(event.code, true, event);  // a repeat sends the make code again, as typematic
  });
  document.addEventListener('keyup', (event) => {
    if (!forThePc(event)) return;
    event.preventDefault();
    if (!held.delete(event.code) && event.code !== 'PrintScreen') return;
    queueKey(event.code, false, event);
  });

  // Keys held when the keyboard goes elsewhere are released, as the window does.
  function releaseHeldKeys() {
    for (const code of held) queueKey(code, false, { ctrlKey: false, altKey: false });
    held.clear();
  }
  window.addEventListener('blur', releaseHeldKeys);
  bar.addEventListener('focusin', releaseHeldKeys);
  codeForm.addEventListener('focusin', releaseHeldKeys);
  studyPanel.addEventListener('focusin', releaseHeldKeys);
  screen.addEventListener('pointerdown', () => screen.focus());
  StationPointer.attach({ screen, canvas: element('picture'), strip: element('key-strip'), queue: queueInput });

  // ---- Picture, cursor, lights and beep.

  // The page's first picture is marked for whoever measures the page (its test does).
  let framesShown = 0;

  function showFrame(rgba) {
    frame.data.set(rgba);
    picture.putImageData(frame, 0, 0);
    if (framesShown++ === 0) performance.mark('vizora-first-frame');
  }

  // The text cursor: two lines at the foot of its cell, in the cell's colour.
  function showCursor(column, row, red, green, blue) {
    cursor.hidden = column < 0;
    if (column < 0) return;
    cursor.style.left = (column / Columns) * 100 + '%';
    cursor.style.top = (((row + 1) * CellHeight - 2) / Height) * 100 + '%';
    cursor.style.background = `rgb(${red}, ${green}, ${blue})`;
  }

  function showLights(caps, num, scroll, fastClock) {
    element('light-caps').classList.toggle('on', caps);
    element('light-num').classList.toggle('on', num);
    element('light-scroll').classList.toggle('on', scroll);
    element('light-clock').classList.toggle('on', fastClock);
  }

  let audio = null;

  // Browsers let a page sound only after the user did something on it.
  function startAudio() {
    if (!audio && window.AudioContext) audio = new AudioContext();
    if (audio && audio.state === 'suspended') audio.resume();
  }

  function beep() {
    if (!audio) return;
    const tone = audio.createOscillator();
    const volume = audio.createGain();
    tone.type = 'square';
    tone.frequency.value = BeepHertz;
    volume.gain.value = 0.05;
    tone.connect(volume).connect(audio.destination);
    tone.start();
    tone.stop(audio.currentTime + BeepSeconds);
  }

  // ---- The station directory in the browser's storage.

  function filesOf(module) {
    const FS = module.FS;
    if (!FS.analyzePath(StationDirectory).exists) return [];
    return FS.readdir(StationDirectory).filter((name) => name !== '.' && name !== '..');
  }

  // The file that DOS finds under the name: names are matched without regard to case.
  function findFile(module, name) {
    const found = filesOf(module).find((file) => file.toUpperCase() === name.toUpperCase());
    return found === undefined ? null : StationDirectory + '/' + found;
  }

  // The station directory's files, a line "name size time" each.
  function snapshot(module) {
    return filesOf(module)
      .map((name) => {
        const stat = module.FS.stat(StationDirectory + '/' + name);
        return `${name} ${stat.size} ${stat.mtime.getTime()}`;
      })
      .join('\n');
  }

  // The names of the files that changed since the station directory was last stored.
  function unstoredFiles(module, stored) {
    const kept = new Set(stored.split('\n'));
    return snapshot(module)
      .split('\n')
      .filter((line) => line !== '' && !kept.has(line))
      .map((line) => line.split(' ')[0]);
  }

  // One sync through IDBFS, which can be left without an answer when IndexedDB fails: a
  // request's error, a transaction aborted, the database closed under the page. The page
  // hears all three on the database itself, before IDBFS would, and the sync fails rather
  // than waits.
  function syncFiles(module, populate) {
    const IDBFS = module.FS.filesystems.IDBFS;
    const mount = module.FS.lookupPath(StorageRoot).node.mount;
    return new Promise((resolve, reject) =>
      IDBFS.getDB(StorageRoot, (error, db) => {
        if (error || !db) return reject(error ?? new DOMException('The browser opened no database.', 'UnknownError'));
        const failed = (event) => {
          event.stopPropagation();
          reject(event.target.error ?? new DOMException('The browser abandoned the storing.', 'AbortError'));
        };
        const closed = () => reject(new DOMException('The browser closed the station’s database.', 'InvalidStateError'));
        const listeners = [['error', failed, true], ['abort', failed, true], ['close', closed, false]];
        for (const [type, listener, capture] of listeners) db.addEventListener(type, listener, { capture });
        IDBFS.syncfs(mount, populate, (error) => {
          for (const [type, listener, capture] of listeners) db.removeEventListener(type, listener, { capture });
          if (error) reject(error);
          else resolve();
        });
      }),
    );
  }

  // The browser closes the database under a running page when the site's data is
  // cleared: the connection it closed is dropped, and a new one tries once more.
  async function syncOrReopen(module, populate) {
    try {
      await syncFiles(module, populate);
    } catch {
      const IDBFS = module.FS.filesystems.IDBFS;
      IDBFS.dbs[StorageRoot]?.close();
      delete IDBFS.dbs[StorageRoot];
      await syncFiles(module, populate);
    }
  }

  let storing = Promise.resolve();

  // Storage writes one after another, as IndexedDB wants them; one that failed
  // does not hold back the next.
  function store(module, populate) {
    const stored = storing.then(() => syncOrReopen(module, populate));
    storing = stored.catch(() => {});
    return stored;
  }

  // The station directory in memory, stored by IDBFS through the page alone: the station's
  // fsync of a file it wrote comes here as well, so that a storing that fails is said and
  // tried again as any other, and never leaves the station waiting for an answer.
  function mountStorage(module) {
    const IDBFS = module.FS.filesystems.IDBFS;
    const storage = {
      mount: IDBFS.mount,
      syncfs: (mount, populate, done) => store(module, populate).then(() => done(null), done),
    };
    module.FS.mkdir(StorageRoot);
    module.FS.mount(storage, {}, StorageRoot);
  }

  // ---- The data set of a new station directory, fetched only when one is made.

  // Each set is fetched once, so that a new station of a set seen before needs no network.
  const fetchedSets = new Map();

  function fetchDataSet(lang) {
    if (!fetchedSets.has(lang)) {
      const fetching = Promise.all(
        Object.entries(dataFiles(lang)).map(async ([name, address]) => {
          const response = await fetch(address);
          if (!response.ok) throw new Error(`${name} (${address}): ${response.status} ${response.statusText}`);
          return [name, new Uint8Array(await response.arrayBuffer())];
        }),
      );
      fetchedSets.set(lang, fetching);
      fetching.catch(() => fetchedSets.delete(lang));
    }
    return fetchedSets.get(lang);
  }

  // The station fills a station directory only when it makes it: when there is none
  // or it is empty. Then it finds the set's files where it looks for them.
  async function provideDataSet(module, lang) {
    if (filesOf(module).length > 0) return;
    const folder = `${FetchedDataFolder}/${lang}`;
    module.FS.mkdirTree(folder);
    for (const [name, bytes] of await fetchDataSet(lang)) module.FS.writeFile(`${folder}/${name}`, bytes);
  }

  // ---- A testing under way, which leaving the page would lose.

  // The station tells the page of each testing as its research log sees it: begun at
  // the first portrait read, stored when the program writes its record to VIZORA.DAT,
  // or ended unstored. The page tells its own code (the study mode's) in turn, by
  // events on the document, each a CustomEvent with its facts in detail:
  //   vizora-testing-begun    {}
  //   vizora-testing-stored   {testing: its number in the archive, record: its 48 bytes
  //                            there (Uint8Array, a rating 1-5 a portrait), logLine:
  //                            its line of the research log (JSON text)}
  //   vizora-testing-aborted  {logLine: the research log's line of the testing ended unstored}
  // A testing stored is safe once the browser has stored VIZORA.DAT as well.

  function askBeforeLeaving(event) {
    event.preventDefault();
    event.returnValue = '';
  }

  // under way: from the first portrait; written: in VIZORA.DAT, not yet in the browser's storage.
  function setTesting(current, testing) {
    current.testing = testing;
    if (testing) window.addEventListener('beforeunload', askBeforeLeaving);
    else window.removeEventListener('beforeunload', askBeforeLeaving);
  }

  function tellTesting(current, news, testing, record, logLine) {
    const details = {
      begun: {},
      stored: { testing, record, logLine },
      aborted: { logLine },
    };
    setTesting(current, { begun: 'under way', stored: 'written', aborted: null }[news]);
    document.dispatchEvent(new CustomEvent(`vizora-testing-${news}`, { detail: details[news] }));
  }

  // ---- One run of the station module.

  let run = null;

  function hooksFor(current) {
    const hooks = {
      showFrame,
      showCursor,
      showLights,
      beep,
      takeKey,
      testing: (news, testing, record, logLine) => tellTesting(current, news, testing, record, logLine),
      waiting(waiting) {
        setState(waiting ? 'waiting' : 'running');
      },
      stopRequested: () => current.stopping,
      keyOrTimeout: (milliseconds) => keyArrival.wait(milliseconds, () => keys.length > 0 || current.stopping),
      askCode,
      takeCode,
      codeOrTimeout: (milliseconds) => codeArrival.wait(milliseconds, () => codeGiven !== null || current.stopping),
      codeTaken,
      filesChanged: () => snapshot(current.module) !== current.stored,
      // Files the browser could not store are named on the page at once; the next wait for a key tries again.
      async keepFiles() {
        const now = snapshot(current.module);
        try {
          await store(current.module, false);
          current.stored = now;
          if (current.testing === 'written') setTesting(current, null);
          if (document.body.dataset.storage === 'failed') say('The browser stores the station’s files again.');
          setStorage('kept');
        } catch (error) {
          setStorage('failed');
          const files = unstoredFiles(current.module, current.stored);
          const archive = files.some((name) => name.toUpperCase() === 'VIZORA.DAT');
          say(
            `${archive ? 'The testing is not stored: the' : 'The'} browser could not store ` +
              `${files.length > 0 ? files.join(', ') : 'the station’s files'} (${error}). ` +
              'Until it can, they are only in this tab: download them before a restart or a reload.',
            true,
          );
        }
      },
      // What the program wrote after its last wait for a key is stored before the run counts as ended.
      async ended(status) {
        if (hooks.filesChanged()) await hooks.keepFiles();
        setTesting(current, null);
        current.finished(status);
      },
    };
    return hooks;
  }

  const machineNames = { pc: 'PC', xt: 'XT', pcjr: 'PCjr', at: 'AT' };

  // The station's code, fetched and compiled once, from the page's first moment on,
  // while the page waits for its lock and storage: a restart works offline.
  const stationCode = WebAssembly.compileStreaming(fetch('station.wasm'));
  stationCode.catch(() => {});  // said when a run needs the code

  function instantiateStation(imports, receive) {
    stationCode
      .then((code) => WebAssembly.instantiate(code, imports).then((instance) => receive(instance, code)))
      .catch((error) => say('The station cannot start: ' + error, true));
    return {};
  }

  async function start() {
    const refusal = chosen('program') === 'vizora' && participantRefusal();
    if (refusal) {
      setState('refused');
      say(`The participant code “${shownCode(participant)}” of the page’s address is refused: ${refusal}. ` +
        'Correct the code in the address to start vizora.', true);
      return;
    }
    setState('starting');
    document.body.dataset.runs = Number(document.body.dataset.runs) + 1;
    cursor.hidden = true;
    const program = chosen('program');
    const current = { stopping: false, stored: '', testing: null };
    current.ended = new Promise((resolve) => (current.finished = resolve));
    run = current;
    const module = await createStation({
      page: hooksFor(current),
      thisProgram: program,
      noInitialRun: true,
      instantiateWasm: instantiateStation,
      print: (text) => console.log(text),
      printErr: (text) => {
        console.warn(text);
        if (text.startsWith('Run with --help')) return;  // the page has no command line to run it on
        current.problem = inPageWords(text);
        say(current.problem);
      },
    });
    current.module = module;
    mountStorage(module);
    const name = program === 'cyrkbd' ? 'the cyrkbd key viewer' : 'vizora';
    const logged = program === 'vizora' && participant !== '';
    say(`${name} on an ${machineNames[chosen('machine')]}.` +
      (logged ? loggedParticipant() : ''));
    try {
      await store(module, true);
      setStorage('kept');
    } catch (error) {
      setStorage('failed');
      say(`The browser keeps no files for this page (${error}): ` +
        'the station directory lasts only while the tab is open.', true);
    }
    current.stored = snapshot(module);
    try {
      await provideDataSet(module, chosen('lang'));
    } catch (error) {
      setState('ended');
      say(`The data set “${chosen('lang')}” cannot be fetched: ${error.message}. Restart tries again.`, true);
      current.finished(null);
      return;
    }
    current.ended.then((status) => {
      if (current.stopping) return;
      setState('ended');
      const problem = status !== 0 && current.problem ? ` ${current.problem}.` : '';
      say(`${name} has ended (status ${status}).${problem} Restart starts it again.`);
    });
    const options = ['--dir', StationDirectory, '--machine', chosen('machine'), '--lang', chosen('lang')];
    if (logged) options.push('--participant', participant);
    module.callMain(['--display', 'window', ...options]);  // the page is the station's window
    screen.focus();
  }

  // Ends the run at the program's next look at the keyboard, as closing the window would.
  async function stop() {
    if (!run) return;
    run.stopping = true;
    keyArrival.wake();
    codeArrival.wake();
    await run.ended;
    await storing;
  }

  async function restart() {
    keys.length = 0;
    await stop();
    await start();
  }

  // ---- The bar.

  function download(name, bytes, type) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type }));
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }

  function downloadFile(name, absent = `There is no ${name} in the station directory yet.`) {
    const file = run && run.module && findFile(run.module, name);
    if (!file) {
      say(absent);
      return;
    }
    download(name, run.module.FS.readFile(file), 'application/octet-stream');
  }

  function downloadCsv() {
    const module = run && run.module;
    const file = module && findFile(module, 'VIZORA.DAT');
    if (!file) {
      say('There is no archive VIZORA.DAT in the station directory yet.');
      return;
    }
    const path = module.allocateUTF8(file);
    const text = module._ArchiveCsv(path);
    module._free(path);
    if (text === 0) {
      say('The archive VIZORA.DAT cannot be read.');
      return;
    }
    download('VIZORA.csv', module.UTF8ToString(text), 'text/csv');
  }

  // ---- The archive's testings sent to a study, as `vizora-archive push` sends them.

  const SendTries = 4;  // the first, then three more after a growing wait
  const FirstSendWait = 250, SendAnswerWait = 20000;  // milliseconds

  // The address to post a study link's testings to. The page may send to its own
  // server alone (connect-src 'self'), so a link on another host is refused.
  function studyLinkOf(text) {
    let url;
    try {
      url = new URL(text.trim(), location.href);
    } catch {
      return { problem: `“${text}” is no link address.` };
    }
    if (url.origin !== location.origin)
      return {
        problem:
          `The station sends testings only to the study server that serves this page (${location.origin}), ` +
          `and the link is on ${url.origin}: open the station at ${url.origin}/station/ to send to it.`,
      };
    const link = /^(.*)\/[sp]\/([A-Za-z0-9]+)\/?$/.exec(url.pathname);
    if (!link) return { problem: `“${text}” is no study link: a study’s link ends in /s/TOKEN or /p/TOKEN.` };
    return { api: `${link[1]}/api/v1/links/${link[2]}/testings` };
  }

  async function reasonOf(response) {
    const reason = await response.json().then((answer) => answer.error, () => null);
    return typeof reason === 'string' ? reason : `the server answered ${response.status}`;
  }

  // The server's answer, {status, reason}, or {fault} when the network or the server
  // failed at every try.
  async function postTesting(api, body) {
    let fault = null;
    for (let tried = 1, wait = FirstSendWait; tried <= SendTries; tried++, wait *= 2) {
      try {
        const response = await fetch(api, {
          method: 'POST',
          headers: { 'Content-Type': 'application/json' },
          body: JSON.stringify(body),
          cache: 'no-store',
          signal: AbortSignal.timeout(SendAnswerWait),
        });
        if (response.status < 500) return { status: response.status, reason: await reasonOf(response) };
        fault = await reasonOf(response);
      } catch (error) {
        fault = error.message;
      }
      if (tried < SendTries) await new Promise((resolve) => setTimeout(resolve, wait));
    }
    return { fault };
  }

  // Each testing of the archive with its log line, keyed by the station directory's id
  // and its number, so that sending again stores nothing twice; the counts are said,
  // with each testing refused and why. The body's data-push says sending, then sent.
  async function sendToStudy() {
    const link = studyLinkOf(element('push-link').value);
    if (link.problem) return say(link.problem, true);
    const module = run && run.module;
    const file = module && findFile(module, 'VIZORA.DAT');
    if (!file) return say('There is no archive VIZORA.DAT in the station directory yet: no testing to send.');
    const path = module.allocateUTF8(file);
    const archive = JSON.parse(module.UTF8ToString(module._ArchiveSubmissions(path)));
    module._free(path);
    if (archive.problem) return say(archive.problem, true);
    document.body.dataset.push = 'sending';
    element('push').disabled = true;
    const counts = { fresh: 0, there: 0, refused: 0, unsent: 0 };
    const told = [];
    for (const [index, { testing, body }] of archive.testings.entries()) {
      if (!body) {
        counts.refused += 1;
        told.push(`testing ${testing}: refused here: it is damaged (a rating outside 1..5)`);
        continue;
      }
      say(`Sending testing ${testing} of ${archive.testings.length} to the study…`);
      const sent = await postTesting(link.api, body);
      if (sent.fault) {
        // The server does not answer: the testings after this one would wait as long for nothing.
        counts.unsent = archive.testings.length - index;
        told.push(`testing ${testing}: not sent: ${sent.fault}`);
        break;
      }
      if (sent.status === 201) counts.fresh += 1;
      else if (sent.status === 200) counts.there += 1;
      else {
        counts.refused += 1;
        told.push(`testing ${testing}: refused: ${sent.reason}`);
      }
    }
    element('push').disabled = false;
    document.body.dataset.push = 'sent';
    const all = `${counts.fresh} new, ${counts.there} already there, ${counts.refused} refused, ${counts.unsent} not sent`;
    say([`Sent to the study: ${all}.`, ...told].join('\n'), counts.refused + counts.unsent > 0);
  }

  // The check of `vizora-pics check` (for Vizora.PIC) or `check-texts` (for Vizora.txt) of
  // the user's file: {faults, warnings, report}, the report in the tool's lines.
  function checkDataFile(module, name, fileName, bytes) {
    const [nameText, fileNameText] = [name, fileName].map((text) => module.allocateUTF8(text));
    const data = module._malloc(Math.max(1, bytes.length));
    module.HEAPU8.set(bytes, data);
    const answer = module.UTF8ToString(module._CheckDataFile(nameText, fileNameText, data, bytes.length));
    for (const pointer of [nameText, fileNameText, data]) module._free(pointer);
    return JSON.parse(answer);
  }

  // A report short enough for the page's message: its first lines and the one that counts them.
  const ShownReportLines = 3;
  function shortReport(report) {
    const lines = report.trimEnd().split('\n');
    const [found, count] = [lines.slice(0, -1), lines.at(-1)];
    const more = found.length > ShownReportLines ? [`… and ${found.length - ShownReportLines} more`] : [];
    return [...found.slice(0, ShownReportLines), ...more, count].join('\n');
  }

  // Puts the user's file in the station directory in place of the one DOS finds
  // under the name, and starts the station again to use it; a file with a fault
  // that breaks the testing is refused, and the station keeps its own.
  async function loadFile(input, name) {
    const chosenFile = input.files[0];
    input.value = '';
    if (!chosenFile || !run || !run.module) return;
    const bytes = new Uint8Array(await chosenFile.arrayBuffer());
    const check = checkDataFile(run.module, name, chosenFile.name, bytes);
    if (check.faults > 0) {
      say(`${chosenFile.name} is refused as ${name}, which stays as it was:\n${shortReport(check.report)}`, true);
      return;
    }
    await stop();
    const FS = run.module.FS;
    for (let file; (file = findFile(run.module, name)); ) FS.unlink(file);
    FS.writeFile(StationDirectory + '/' + name, bytes);
    await store(run.module, false);
    await start();
    const warned = check.warnings > 0 ? `, with warnings:\n${shortReport(check.report)}` : '.';
    say(`${chosenFile.name} is now ${name} of the station${warned}`);
  }

  function removeTree(FS, path) {
    for (const name of FS.readdir(path)) {
      if (name === '.' || name === '..') continue;
      const inner = path + '/' + name;
      if (FS.isDir(FS.stat(inner).mode)) removeTree(FS, inner);
      else FS.unlink(inner);
    }
    FS.rmdir(path);
  }

  async function newStation() {
    const lang = chosen('lang');
    const sure = confirm(
      `Start a new station directory with the data set “${lang}”?\n\n` +
        'This deletes the archive of testings (VIZORA.DAT), the research log (vizora-log.jsonl), ' +
        'the last report and your own portraits and texts kept in this browser.',
    );
    if (!sure || !run || !run.module) return;
    keepChoice('lang');
    await stop();
    if (run.module.FS.analyzePath(StationDirectory).exists) removeTree(run.module.FS, StationDirectory);
    await store(run.module, false);
    await start();
    say(`A new station directory with the data set “${lang}”.`);
  }

  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
      return;
    }
    element('monitor')
      .requestFullscreen()
      .then(() => navigator.keyboard && navigator.keyboard.lock && navigator.keyboard.lock())
      .catch(() => {});
    screen.focus();
  }

  // A screenshot's name, as the window gives it: the program's and the local time's.
  function screenshotName(when) {
    const two = (n) => String(n).padStart(2, '0');
    const day = `${when.getFullYear()}${two(when.getMonth() + 1)}${two(when.getDate())}`;
    const time = `${two(when.getHours())}${two(when.getMinutes())}${two(when.getSeconds())}`;
    return `${chosen('program')}-${day}-${time}.png`;
  }

  // The picture as the page shows it, as the window's screenshot has it: 4:3 at the size
  // of the screen's pixels it takes, each pixel the nearest of the PC's, so they stay sharp.
  function saveScreenshot() {
    const scale = (screen.getBoundingClientRect().width * devicePixelRatio) / ShownWidth;
    const width = Math.max(1, Math.round(ShownWidth * scale));
    const height = Math.max(1, Math.round(ShownHeight * scale));
    const shown = new ImageData(width, height);
    for (let y = 0; y < height; y++) {
      const row = Math.floor((y * Height) / height);
      for (let x = 0; x < width; x++) {
        const from = (row * Width + Math.floor((x * Width) / width)) * 4;
        shown.data.set(frame.data.subarray(from, from + 4), (y * width + x) * 4);
      }
    }
    const canvas = document.createElement('canvas');
    [canvas.width, canvas.height] = [width, height];
    canvas.getContext('2d').putImageData(shown, 0, 0);
    const name = screenshotName(new Date());
    canvas.toBlob((png) => download(name, png, 'image/png'));
    say(`The screenshot ${name} goes to the browser's downloads.`);
  }

  // A control of the bar does its work, then the keyboard goes back to the PC.
  function act(id, event, work) {
    element(id).addEventListener(event, async (e) => {
      await work(e);
      screen.focus();
    });
  }

  act('program', 'change', () => (keepChoice('program'), restart()));
  act('machine', 'change', () => (keepChoice('machine'), restart()));
  act('restart', 'click', restart);
  act('download-archive', 'click', () => downloadFile('VIZORA.DAT'));
  act('download-report', 'click', () => downloadFile('VIZORA.TMP'));
  act('download-log', 'click', () =>
    downloadFile(ResearchLogName, `There is no research log ${ResearchLogName} yet: it gets a line with each testing stored.`),
  );
  act('download-csv', 'click', downloadCsv);
  act('load-pictures', 'change', (e) => loadFile(e.target, 'Vizora.PIC'));
  act('load-texts', 'change', (e) => loadFile(e.target, 'Vizora.txt'));
  act('new-station', 'click', newStation);
  act('push-form', 'submit', (event) => (event.preventDefault(), sendToStudy()));
  act('full-screen', 'click', toggleFullScreen);

  // ---- One station per browser: a second tab waits for the first to close.

  function holdStation(wait) {
    return new Promise((resolve) => {
      navigator.locks.request(LockName, { ifAvailable: !wait }, (lock) => {
        resolve(lock !== null);
        return lock ? new Promise(() => {}) : undefined;  // held while the page lives
      });
    });
  }

  // Storage that the browser does not clear of itself when it runs short of room; a
  // browser that refuses still keeps the files as long as it can.
  navigator.storage?.persist?.().catch(() => {});

  (async () => {
    if (!(await holdStation(false))) {
      setState('elsewhere');
      say('The station is open in another tab or window; it starts here when that one is closed.', true);
      await holdStation(true);
    }
    if (VizoraStudy) {
      const study = await VizoraStudy.prepare();
      if (!study) return;
      ({ participant } = study);
    }
    await start();
  })();
})();
