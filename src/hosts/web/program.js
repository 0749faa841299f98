// The program's life on the page: it starts the program (tav.js, built
// from the same sources as the other hosts) with its host object
// (host_object.js) on the kept storage (storage.js) and drive C:
// (drive_c.js), shows its console, opens the user's files in it, and shows
// the last lines when it ends.
'use strict';

(function () {
  const canvas = document.getElementById('screen');
  const consoleView = document.getElementById('console');
  const openInput = document.getElementById('open');
  const endedPanel = document.getElementById('ended-panel');
  const lastLines = document.getElementById('last-lines');
  const documentName = document.getElementById('document-name');
  const { docDir, dicDir, packDir, exists, stampOf } = window.tavStorage;
  const { setState } = window.tavProgramHost;

  const firstDocument = 'GUIDE.TXT';
  const shownLastLines = 12;

  let current = null;       // the running program's host
  let pendingOpen = null;   // { userName, bytes } to open at the next start
  let lastModule = null;    // the program started last, whose name rule the page asks

  // ---- the console ----------------------------------------------------------------

  const consoleLines = [];
  function print(text) {
    consoleLines.push(text);
    consoleView.textContent += text + '\n';
    consoleView.scrollTop = consoleView.scrollHeight;
  }
  function printErr(text) {
    console.warn(text);
  }

  // ---- one run of the program -------------------------------------------------------

  async function start() {
    if (!tavSingleTab.holds()) return;
    setState('starting');
    endedPanel.hidden = true;
    // A draft kept by an earlier run is offered first.
    const offer = await tavDrafts.beforeStart();
    if (!offer || !tavSingleTab.holds()) return;
    const recovered = offer.recovered;
    const host = window.tavProgramHost.make();
    current = host;
    const module = await createTav({
      tavHost: host,
      print,
      printErr,
      onExit: (status) => finish(host, status),
    });
    host.module = module;
    lastModule = module;
    const FS = module.FS;
    FS.mkdir(docDir);
    FS.mount(module.FS.filesystems.IDBFS, {}, docDir);
    FS.mkdirTree(dicDir);  // and drive C: itself
    FS.mount(module.FS.filesystems.IDBFS, {}, dicDir);
    host.store = window.tavStorage.makeStore(FS);
    await host.store.sync(true);
    if (host !== current) return;  // another tab took the editor over meanwhile

    const state = window.tavStorage.readState(FS);
    if (!state.names) state.names = {};
    if (!state.forms) state.forms = {};
    let name = state.last;
    const open = recovered ? null : pendingOpen;
    pendingOpen = null;
    // A file opened while no editor ran is converted by this one.
    const taken = open && (open.taken || tavFiles.convertIn(module, open.bytes));
    if (taken && !taken.ok) tavFiles.refused(open.userName, taken.reason);
    if (recovered) {
      name = recovered.name;
    } else if (taken && taken.ok) {
      name = window.tavNames.shortName(module, open.userName, state.names);
      FS.writeFile(docDir + '/' + name, taken.edited);
      state.names[name] = open.userName;
      state.forms[name] = taken.form;
    } else if (!name || !exists(FS, docDir + '/' + name)) {
      name = firstDocument;
      if (!exists(FS, docDir + '/' + name)) {
        FS.writeFile(docDir + '/' + name, FS.readFile(packDir + '/' + firstDocument));
        delete state.forms[name];
      }
    }
    state.last = name;
    window.tavStorage.writeState(FS, state);
    window.tavDriveC.prepareFont(FS, host, print);
    window.tavDriveC.prepareDictionary(FS, host, print);
    host.keep();  // while the editor starts

    host.documentPath = docDir + '/' + name;
    host.userName = state.names[name] || name;
    host.form = state.forms[name] || tavFiles.asIs;
    documentName.textContent = host.userName;
    tavScreenText.setName(host.userName);
    document.title = host.userName + ' - TAV';
    host.watched = [
      { path: host.documentPath, stamp: stampOf(FS, host.documentPath), download: true },
      { path: dicDir + '/JISYO.DIC', stamp: stampOf(FS, dicDir + '/JISYO.DIC'), download: false },
    ];
    tavMonitor.fit();
    canvas.focus();
    FS.chdir(tavDrafts.startIn(host, FS, docDir, recovered));
    // A document with characters beyond the font's first part (or a name
    // not in ASCII) waits for the whole font.
    const font = host.lateFont;
    if (font) {
      const opened = FS.cwd() + '/' + name;
      const text = exists(FS, opened) ? FS.readFile(opened) : new Uint8Array(0);
      if (/[^\x20-\x7e]/.test(name) || tavDriveC.lacksGlyphs(font, text)) {
        font.fetch();
        await font.arrival;
        if (host !== current || host.ended) return;
        font.taken = true;
      }
    }
    try {
      module.callMain([name]);
    } catch (e) {
      if (!(e && e.name === 'ExitStatus')) throw e;
    }
    // The first screen is up (or the editor ended): the rest follows, the
    // font first, which the keys wait for, then the dictionary text.
    const fetchLate = () => { for (const file of host.lateFiles) file.fetch(); };
    if (font) {
      font.fetch();
      font.arrival.then(fetchLate);
    } else {
      fetchLate();
    }
  }

  // The process has ended: keep what it wrote, then either open the file
  // that is waiting or show the last lines and the restart button.
  function finish(host, status) {
    if (host.ended) return;
    host.ended = true;
    host.wake = null;
    // Queued after every sync before it: the storage is settled when it ends.
    host.keepWritten();
    host.store.sync(false).then(() => {
      if (host !== current) return;
      if (pendingOpen) {
        start();
        return;
      }
      const lines = consoleLines.slice(-shownLastLines);
      if (status !== 0) lines.push('(status ' + status + ')');
      lastLines.textContent = lines.length > 0 ? lines.join('\n') : '(none)';
      endedPanel.hidden = false;
      setState('ended');
    });
  }

  // An exit unwinds through the program's stack as an exception: it is the
  // end of the process, not an error.
  window.addEventListener('unhandledrejection', (event) => {
    if (event.reason && event.reason.name === 'ExitStatus') event.preventDefault();
  });
  window.addEventListener('error', (event) => {
    if (event.error && event.error.name === 'ExitStatus') event.preventDefault();
  });

  document.getElementById('restart').addEventListener('click', () => start());

  // Another tab takes the editor over: this one's is left where it waits,
  // never resumed (single_tab.js has kept its draft). Gives a promise of
  // the storage holding all it wrote, so that the other tab reads it whole.
  function stop() {
    const host = current;
    current = null;
    if (host && !host.ended) {
      host.ended = true;
      host.wake = null;
      host.events = [];
    }
    endedPanel.hidden = true;
    setState('ended');
    return host && host.store ? host.store.sync(false) : Promise.resolve(null);
  }

  // A file of the user's (opened or dropped): converted by the running
  // editor's program and refused there if it could not come back unchanged;
  // else the editor is asked to quit as if the window closed (Esc, Esc, F3:
  // it asks about unsaved text), and the file opens when it has ended.
  async function openFile(file) {
    let bytes;
    try {
      bytes = new Uint8Array(await file.arrayBuffer());
    } catch (error) {
      print('cannot read ' + file.name + ': ' + error.message);
      return;
    }
    canvas.focus();
    const running = current && !current.ended && current.module;
    const taken = running ? tavFiles.convertIn(current.module, bytes) : null;
    if (taken && !taken.ok) {
      tavFiles.refused(file.name, taken.reason);
      return;
    }
    tavFiles.clear();
    pendingOpen = { userName: file.name, bytes, taken };
    if (!current || current.ended) {
      start();
      return;
    }
    // Answered with Esc, the editor's question keeps it running; the file
    // then opens when it quits.
    documentName.textContent = current.userName + ' (' + file.name + ' opens when the editor quits)';
    for (const key of ['Escape', 'Escape', 'F3']) current.deliver({ key, code: key });
  }
  openInput.addEventListener('change', () => {
    const file = openInput.files && openInput.files[0];
    if (file) openFile(file).finally(() => { openInput.value = ''; });
  });

  // What the keyboard, the soft keyboard and the key bar type goes to the
  // running editor.
  function running() {
    return current !== null && !current.ended;
  }
  function deliver(event) {
    if (running()) current.deliver(event);
  }

  // The name rule of the program started last (the tests ask it).
  function shortName(userName, names) {
    return window.tavNames.shortName(lastModule, userName, names);
  }
  function isDosName(name) {
    return window.tavNames.isDosName(lastModule, name);
  }

  window.tavPage = { shortName, isDosName, running, deliver, openFile };
  tavSingleTab.run({ start, stop });
})();
