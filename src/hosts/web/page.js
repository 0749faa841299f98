// The page around the editor: it starts the program (tav.js, built from the
// same sources as the other hosts), keeps the documents and the dictionary
// in the browser's storage, offers saved documents as downloads, forwards
// keyboard events and shows the state in data-tav and data-tav-keys.
'use strict';

(function () {
  const root = document.documentElement;
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const image = context.createImageData(640, 200);
  const consoleView = document.getElementById('console');
  const openInput = document.getElementById('open');
  const monitor = document.getElementById('monitor');
  const endedPanel = document.getElementById('ended-panel');
  const lastLines = document.getElementById('last-lines');
  const documentName = document.getElementById('document-name');

  const docDir = '/doc';          // the documents, kept
  const dicDir = '/c/dic';        // drive C:'s dictionary, kept (learning rewrites it)
  const packDir = '/pack';        // the files as shipped
  const stateFile = docDir + '/.page-state.json';  // not an 8.3 name: never a document
  const firstDocument = 'GUIDE.TXT';
  const shownLastLines = 12;

  // Times the tests and the performance figures read.
  window.tavTimes = { firstScreen: null, keyToPaint: [], eventToPaint: [] };

  let keysTaken = 0;        // since the page loaded, over every start
  let current = null;       // the running program's host
  let pendingOpen = null;   // { userName, bytes } to open at the next start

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

  // ---- 8.3 names --------------------------------------------------------------------

  // The bytes DOS refuses in a file name (and every byte above 0x7E).
  function isBadNameChar(c) {
    return c <= 0x20 || c === 0x22 || (c >= 0x2a && c <= 0x2c) || c === 0x2f ||
        (c >= 0x3a && c <= 0x3f) || (c >= 0x5b && c <= 0x5d) || c === 0x7c || c >= 0x7f;
  }
  function isDosName(name) {
    if (name.length === 0 || name.length > 12 || name[0] === '.') return false;
    for (let i = 0; i < name.length; i++) {
      const c = name.charCodeAt(i);
      if (c !== 0x2e && isBadNameChar(c)) return false;
    }
    const dot = name.indexOf('.');
    if (dot < 0) return name.length <= 8;
    if (name.indexOf('.', dot + 1) >= 0) return false;
    return dot <= 8 && name.length - dot - 1 <= 3;
  }
  function dosChars(text) {
    let out = '';
    for (const ch of text.toUpperCase()) {
      const c = ch.charCodeAt(0);
      if (ch.length === 1 && c !== 0x2e && !isBadNameChar(c)) out += ch;
    }
    return out;
  }
  // The user's name when it is an 8.3 name, else a short one in the way of
  // Windows (LETTER~1.TXT), unused by another kept document.
  function shortName(userName, names) {
    if (isDosName(userName)) return userName;
    const dot = userName.lastIndexOf('.');
    const stem = dosChars(dot > 0 ? userName.slice(0, dot) : userName) || 'FILE';
    const ext = dot > 0 ? dosChars(userName.slice(dot + 1)).slice(0, 3) : '';
    for (let n = 1; n < 1000000; n++) {
      const tail = '~' + n;
      const name = stem.slice(0, 8 - tail.length) + tail + (ext ? '.' + ext : '');
      const taken = Object.prototype.hasOwnProperty.call(names, name) &&
          names[name] !== userName;
      if (!taken) return name;
    }
    return 'FILE.TXT';
  }

  // ---- the screen's size ------------------------------------------------------------

  // 4:3 in the space there is, with every one of the 200 lines the same
  // whole number of device pixels high where that fits.
  function fitScreen() {
    const full = document.fullscreenElement === monitor;
    const ratio = window.devicePixelRatio || 1;
    // The space the monitor has without the canvas holding it open.
    canvas.style.width = '0px';
    canvas.style.height = '0px';
    const width = full ? window.innerWidth : monitor.clientWidth;
    const top = monitor.getBoundingClientRect().top;
    // The key bar, when shown, stays in view under the screen.
    const keybar = document.getElementById('keybar');
    const below = keybar && !keybar.hidden ? keybar.offsetHeight : 0;
    const height = full ? window.innerHeight
                        : Math.max(200 / ratio, window.innerHeight - top - 16 - below);
    let h = Math.min(height, width * 3 / 4) * ratio;
    // A phone held upright spans its width instead (phone_layout.js).
    const spanWidth = !full && window.tavLayout && window.tavLayout.spansWidth();
    if (h >= 200 && !spanWidth) h = Math.floor(h / 200) * 200;
    h = h / ratio;
    canvas.style.height = h + 'px';
    canvas.style.width = (h * 4 / 3) + 'px';
    if (full) monitor.style.height = '100vh'; else monitor.style.height = '';
    tavScreenText.place();
  }
  window.addEventListener('resize', fitScreen);
  document.addEventListener('fullscreenchange', fitScreen);

  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else if (monitor.requestFullscreen) {
      monitor.requestFullscreen().catch(() => {});
    }
  }
  document.getElementById('fullscreen').addEventListener('click', (event) => {
    toggleFullScreen();
    event.currentTarget.blur();
    canvas.focus();
  });

  // ---- the page's state attributes -------------------------------------------------

  function setState(state) {
    root.dataset.tav = state;
  }

  // ---- storage ----------------------------------------------------------------------

  // One sync at a time, in order; each gives its error, or null.
  function makeStore(FS) {
    let queue = Promise.resolve();
    return {
      sync(populate) {
        const done = queue.then(() => new Promise((resolve) => {
          FS.syncfs(populate, (error) => {
            if (error) console.warn('storage:', error);
            resolve(error || null);
          });
        }));
        queue = done;
        return done;
      },
    };
  }

  function exists(FS, path) {
    try {
      FS.stat(path);
      return true;
    } catch (e) {
      return false;
    }
  }
  // What tells that a file was written: a save puts a new file in place
  // (a new inode), learning writes into the dictionary (a new mtime). A
  // stamp taken in the millisecond of a write is not settled: a second
  // write in that millisecond would not change it, so the file is kept
  // again at the next look.
  function stampOf(FS, path) {
    try {
      const stat = FS.stat(path);
      const mtime = stat.mtime.getTime();
      return { key: stat.ino + ':' + mtime, settled: mtime < Date.now() };
    } catch (e) {
      return null;
    }
  }
  function sameBytes(a, b) {
    if (a.length !== b.length) return false;
    for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
    return true;
  }
  function readState(FS) {
    try {
      return JSON.parse(FS.readFile(stateFile, { encoding: 'utf8' }));
    } catch (e) {
      return { last: null, names: {} };
    }
  }
  function writeState(FS, state) {
    FS.writeFile(stateFile, JSON.stringify(state));
  }

  // Drive C:'s font, from the two planes it is packed as (every glyph row's
  // left byte, then every right byte: tools/font-planes.mjs).
  function prepareFont(FS) {
    const packed = packDir + '/FONT.14.planes';
    const planes = FS.readFile(packed);
    const half = planes.length / 2;
    const font = new Uint8Array(planes.length);
    for (let i = 0; i < half; i++) {
      font[2 * i] = planes[i];
      font[2 * i + 1] = planes[half + i];
    }
    FS.mkdirTree('/c/font');
    FS.writeFile('/c/font/FONT.14', font);
    FS.unlink(packed);
  }

  // The dictionary as shipped, unless the kept one belongs to the same
  // index (then it holds what was learnt). The served page ships the
  // dictionary text beside the program (JISYO.DIC, with only its size in
  // the package): the first screen does not wait for it. The editor opens
  // an empty file in its place, and a read or write of that file waits
  // (web_host.cpp) until the text has arrived and been put in it.
  function prepareDictionary(FS, host) {
    const packedIndex = FS.readFile(packDir + '/JISYO.IDX');
    const packed = exists(FS, packDir + '/JISYO.DIC');
    const size = packed ? FS.stat(packDir + '/JISYO.DIC').size
                        : Number(FS.readFile(packDir + '/JISYO.DIC.size', { encoding: 'utf8' }));
    let keep = false;
    try {
      keep = sameBytes(FS.readFile(dicDir + '/JISYO.IDX'), packedIndex) &&
          FS.stat(dicDir + '/JISYO.DIC').size === size;
    } catch (e) {
      keep = false;
    }
    if (keep) return;
    FS.writeFile(dicDir + '/JISYO.IDX', packedIndex);
    if (packed) {
      FS.writeFile(dicDir + '/JISYO.DIC', FS.readFile(packDir + '/JISYO.DIC'));
      return;
    }
    FS.writeFile(dicDir + '/JISYO.DIC', new Uint8Array(0));
    host.lateFiles.push(lateFile(host, dicDir + '/JISYO.DIC', 'JISYO.DIC', size));
  }

  // A file the editor may open before its bytes have come: `arrived` and
  // `arrival` tell web_host.cpp when its reads and writes may go on. The
  // bytes are fetched when fetchLateFiles is called, again after a failure,
  // until they come whole.
  function lateFile(host, path, url, size) {
    const file = { path, url, size, arrived: false, arrival: null, fetching: false, failed: false };
    let arrive;
    file.arrival = new Promise((resolve) => { arrive = resolve; });
    file.fetch = async function () {
      if (file.fetching || file.arrived) return;
      file.fetching = true;
      for (let delay = 1000; !file.arrived && !host.ended; delay = Math.min(delay * 2, 30000)) {
        try {
          const response = await fetch(url);
          if (!response.ok) throw new Error(url + ': ' + response.status);
          const bytes = new Uint8Array(await response.arrayBuffer());
          if (bytes.length !== size) throw new Error(url + ': ' + bytes.length + ' bytes, not ' + size);
          if (host.ended) return;
          file.arrived = true;
          host.module.FS.writeFile(path, bytes);
          arrive();
          host.keep();
          return;
        } catch (error) {
          // Said once on the page: a conversion waits for it meanwhile.
          if (!file.failed) print(url + ' has not come yet (' + error.message + '); trying again');
          file.failed = true;
          await new Promise((resolve) => setTimeout(resolve, delay));
        }
      }
    };
    return file;
  }

  function offerDownload(bytes, name) {
    const blob = new Blob([bytes], { type: 'application/octet-stream' });
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  }

  // ---- keys -------------------------------------------------------------------------

  // The bits web_host.cpp reads: Shift 1, Ctrl 2, Alt 4, AltGr 8, Caps Lock 16,
  // Num Lock 32.
  function modifierMask(event) {
    const altGraph = event.getModifierState && event.getModifierState('AltGraph');
    return (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
        (altGraph ? 8 : 0) | (event.getModifierState && event.getModifierState('CapsLock') ? 16 : 0) |
        (event.getModifierState && event.getModifierState('NumLock') ? 32 : 0);
  }
  // The keys that never reach the editor: the modifiers themselves, and the
  // browser's own F11 and F12.
  const passedKeys = new Set(['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'OS', 'CapsLock',
    'NumLock', 'ScrollLock', 'F11', 'F12']);

  document.addEventListener('keydown', (event) => {
    if (event.isComposing || event.keyCode === 229) return;
    if (tavScreenText.isCopyOfSelection(event)) return;  // the browser copies it
    if (tavClipboard.isPasteKey(event)) return;  // the browser pastes it (clipboard.js)
    if (event.altKey && !event.ctrlKey && (event.code === 'Enter' || event.code === 'NumpadEnter')) {
      event.preventDefault();
      if (!event.repeat) toggleFullScreen();
      return;
    }
    if (passedKeys.has(event.key) || event.metaKey) return;
    if (!current || current.ended) return;
    event.preventDefault();
    // time: when the page got the event; stamp: when the browser made it.
    current.deliver({ key: event.key, code: event.code, mods: modifierMask(event),
      time: performance.now(), stamp: event.timeStamp });
  });

  // ---- one run of the program -------------------------------------------------------

  function makeHost() {
    const host = {
      module: null,
      store: null,
      ended: false,
      events: [],
      wake: null,
      watched: [],        // [{ path, stamp, download }]
      syncing: 0,         // storage syncs not finished
      documentPath: null,
      userName: null,
      form: null,         // the document's own form (text_files.js)
      keyTimes: [],       // times of the keys taken since the last wait
      lateFiles: [],      // files whose bytes come after the start (lateFile)

      deliver(event) {
        host.events.push(event);
        if (host.wake) {
          const wake = host.wake;
          host.wake = null;
          setState('busy');
          wake();
        }
      },

      // Called by the program.
      nextEvent() {
        return new Promise((resolve) => { host.wake = resolve; });
      },
      takeEvent() {
        const event = host.events.shift();
        if (event && event.time !== undefined) host.keyTimes.push(event);
        return event || null;
      },
      paint(rgba, first, count) {
        const line = 640 * 4;
        image.data.set(rgba.subarray(first * line, (first + count) * line), first * line);
        context.putImageData(image, 0, 0, 0, first, 640, count);
      },
      screenRow(row, text) {
        tavScreenText.setRow(row, text);
      },
      screenCursor(row, column) {
        tavScreenText.setCursor(row, column);
      },
      videoMode(graphics) {
        if (!graphics) context.fillRect(0, 0, 640, 200);
      },
      ending(keys) {
        host.countKeys(keys);
      },
      countKeys(keys) {
        keysTaken = host.keysBefore + keys;
        root.dataset.tavKeys = String(keysTaken);
      },
      waiting(keys) {
        host.countKeys(keys);
        const now = performance.now();
        for (const e of host.keyTimes) {
          window.tavTimes.keyToPaint.push(now - e.time);
          if (e.stamp !== undefined) window.tavTimes.eventToPaint.push(now - e.stamp);
        }
        host.keyTimes = [];
        if (window.tavTimes.firstScreen === null) window.tavTimes.firstScreen = now;
        host.keepWritten();
        if (host.events.length > 0) {
          setState('busy');  // the program takes them at once
          return;
        }
        // Waiting means settled: the storage holds what was written.
        setState(host.syncing > 0 ? 'busy' : 'waiting');
      },

      // What the program wrote since the last look goes into the kept
      // storage; a saved document is offered as a download too.
      keepWritten() {
        const FS = host.module.FS;
        let changed = false;
        for (const file of host.watched) {
          const stamp = stampOf(FS, file.path);
          if (stamp === null) continue;
          const differs = file.stamp === null || stamp.key !== file.stamp.key;
          if (!differs && file.stamp.settled) continue;
          file.stamp = stamp;
          changed = true;
          if (differs && file.download) host.download(FS.readFile(file.path));
        }
        return changed ? host.keep() : null;
      },
      // A saved document goes out in its own form.
      download(edited) {
        const out = tavFiles.convertOut(host.module, edited, host.form);
        if (out.ok) offerDownload(out.bytes, host.userName);
        else tavFiles.notWritten(host.userName, out.reason);
      },
      // Writes the file system's changes into the storage; the page shows
      // waiting again when the last of these has finished. Gives the error.
      keep() {
        host.syncing += 1;
        return host.store.sync(false).then((error) => {
          host.syncing -= 1;
          if (host.syncing === 0 && host.wake && !host.ended) setState('waiting');
          return error;
        });
      },
      // The text and `modified`, for the draft of unsaved text (drafts.js).
      text(modified, bytes, moment) {
        return tavDrafts.textState(host, modified, bytes, moment);
      },
    };
    return host;
  }

  async function start() {
    if (!tavSingleTab.holds()) return;
    setState('starting');
    endedPanel.hidden = true;
    // A draft kept by an earlier run is offered first.
    const offer = await tavDrafts.beforeStart();
    if (!offer || !tavSingleTab.holds()) return;
    const recovered = offer.recovered;
    const host = makeHost();
    host.keysBefore = keysTaken;
    current = host;
    const module = await createTav({
      tavHost: host,
      print,
      printErr,
      onExit: (status) => finish(host, status),
    });
    host.module = module;
    const FS = module.FS;
    FS.mkdir(docDir);
    FS.mount(module.FS.filesystems.IDBFS, {}, docDir);
    FS.mkdirTree(dicDir);  // and drive C: itself
    FS.mount(module.FS.filesystems.IDBFS, {}, dicDir);
    host.store = makeStore(FS);
    await host.store.sync(true);
    if (host !== current) return;  // another tab took the editor over meanwhile

    const state = readState(FS);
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
      name = shortName(open.userName, state.names);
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
    writeState(FS, state);
    prepareFont(FS);
    prepareDictionary(FS, host);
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
    fitScreen();
    canvas.focus();
    FS.chdir(tavDrafts.startIn(host, FS, docDir, recovered));
    try {
      module.callMain([name]);
    } catch (e) {
      if (!(e && e.name === 'ExitStatus')) throw e;
    }
    // The first screen is up (or the editor ended): the rest follows.
    for (const file of host.lateFiles) file.fetch();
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
    for (const key of ['Escape', 'Escape', 'F3']) current.deliver({ key, code: key, mods: 0 });
  }
  openInput.addEventListener('change', () => {
    const file = openInput.files && openInput.files[0];
    if (file) openFile(file).finally(() => { openInput.value = ''; });
  });

  // What the soft keyboard and the key bar type goes where the keyboard's
  // keys go.
  function deliver(event) {
    if (current && !current.ended) current.deliver(event);
  }

  window.tavPage = { shortName, isDosName, deliver, openFile };
  tavSingleTab.run({ start, stop });
})();
