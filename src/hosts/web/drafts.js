// Drafts of unsaved text: while the editor's text differs from what was
// saved (the system's `modified`, which the web host reports at every wait
// for a key), a copy of the bytes a save would write is kept in the
// browser's storage (localStorage, which is written at once and so holds
// when the tab is closed a moment later), within a second of a change and
// at once when the page is hidden. Closing or reloading the tab asks first
// while the text is unsaved. The next start offers the draft back in
// #recovery: recovering opens it as the document, counted as unsaved (F2
// writes it to the document, F3 asks); discarding drops it. A save that
// reached the storage, quitting with the editor's own question answered,
// or the text changed back to what was saved drops it too.
//
// A draft that cannot be kept (the storage full) is said on the page
// (#draft-message, an alert) until one is kept again. A stored draft that
// is not whole, or whose name is not one the page gives a document (empty,
// ".", a path), is offered as damaged, with what is wrong: it can only be
// discarded, and nothing of it is ever written.
//
// program.js calls in at beforeStart (the offer) and startIn (the directory
// the editor starts in), host_object.js's text hook at textState;
// single_tab.js calls leave before another tab takes the editor over, and
// hands the stored draft over.
'use strict';

window.tavDrafts = (function () {
  const storageKey = 'tav-draft';  // one draft: only one editor runs at a time
  const keepDelay = 500;           // ms from a change to its draft (under the second promised)
  const draftDir = '/draft';       // not kept: where a recovered draft is opened from
  const shownLines = 6;            // lines of the draft shown in the offer

  // When the web host tells the text (web_host.cpp).
  const atWait = 0;
  const atEnd = 1;    // the process ended otherwise: the draft stays
  const atQuit = 2;   // the user quit, having answered the editor's question

  const largestDraft = 3 * 16000 + 3;  // the bytes of the largest file a save writes
  const panel = document.getElementById('recovery');
  const message = document.getElementById('draft-message');
  const about = document.getElementById('recovery-about');
  const preview = document.getElementById('recovery-text');
  const monitor = document.getElementById('monitor');
  const openInput = document.getElementById('open');

  // The editor now running, as far as drafts go.
  let live = null;         // { host, text: view of the text in the program's memory, unsaved }
  let timer = null;        // the pending keep, or null
  let keptBytes = null;    // what the stored draft holds (null: no draft of this run yet)
  let offering = null;     // the promise of the offer being shown, or null
  let withdraw = null;     // ends the offer being shown without an answer
  let warned = false;      // a failed write of the storage was reported in the console

  // ---- the stored draft -------------------------------------------------------------

  function toBase64(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x2000) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x2000));
    }
    return btoa(text);
  }
  function fromBase64(text) {
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }
  function sameBytes(a, b) {
    if (a.length !== b.length) return false;
    for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
    return true;
  }

  // What is wrong with a draft's name, or '' when it is a name the page
  // gives a document: one part of a path, of the printable ASCII that DOS
  // names are made of, at most 8.3's twelve characters. The editor checks
  // the 8.3 rule itself when it opens the draft.
  function nameProblem(name) {
    if (typeof name !== 'string') return 'it names no document';
    if (name === '') return 'its document name is empty';
    if (name === '.' || name === '..') return 'its document name "' + name + '" is no file name';
    if (/[/\\:]/.test(name)) return 'its document name is a path, not a name';
    if (!/^[\x21-\x7e]+$/.test(name)) return 'its document name holds characters no DOS name has';
    if (name.length > 12) return 'its document name is longer than a DOS name';
    return '';
  }

  // The stored draft: { name, userName, time, bytes }, null when there is
  // none, or { damaged: what is wrong } when what is stored cannot be
  // opened: a draft that is not whole is never opened.
  function readDraft() {
    let stored;
    try {
      stored = localStorage.getItem(storageKey);
    } catch (e) {
      return null;
    }
    if (stored === null) return null;
    let record;
    try {
      record = JSON.parse(stored);
    } catch (e) {
      return { damaged: 'it is not a draft the page wrote' };
    }
    if (!record || typeof record !== 'object' || typeof record.bytes !== 'string') {
      return { damaged: 'it holds no text' };
    }
    const problem = nameProblem(record.name);
    if (problem) return { damaged: problem };
    if (typeof record.size !== 'number' || record.size > largestDraft) {
      return { damaged: 'its size is not one a draft has' };
    }
    let bytes;
    try {
      bytes = fromBase64(record.bytes);
    } catch (e) {
      return { damaged: 'its text is not stored as a draft\'s is' };
    }
    if (bytes.length !== record.size) return { damaged: 'its text is cut short or longer than it says' };
    const userName = typeof record.userName === 'string' && record.userName ? record.userName : record.name;
    return { name: record.name, userName, time: record.time, bytes };
  }
  function say(text) {
    message.textContent = text;
    message.hidden = text === '';
  }
  function writeDraft(draft) {
    try {
      localStorage.setItem(storageKey, JSON.stringify({
        name: draft.name, userName: draft.userName, time: draft.time,
        size: draft.bytes.length, bytes: toBase64(draft.bytes),
      }));
      if (!message.hidden) say('');
      return true;
    } catch (error) {
      if (!warned) console.warn('the draft of unsaved text cannot be kept:', error);
      warned = true;
      say('The unsaved text cannot be kept in this browser (its storage is full): ' +
          'a closed tab would lose it. Save it with F2, which also downloads it.');
      return false;
    }
  }
  function dropDraft() {
    keptBytes = null;
    try {
      localStorage.removeItem(storageKey);
    } catch (e) {
      // nothing kept, nothing to drop
    }
  }

  // The stored draft as it stands, for another tab (single_tab.js), and
  // that tab's record taken as this one's: null when it has none.
  function storedRecord() {
    try {
      return localStorage.getItem(storageKey);
    } catch (e) {
      return null;
    }
  }
  function adoptRecord(record) {
    try {
      if (record === null) {
        localStorage.removeItem(storageKey);
      } else {
        localStorage.setItem(storageKey, record);
      }
    } catch (e) {
      // the other tab's own write stands
    }
  }

  // ---- keeping the running editor's draft ----------------------------------------

  // The document as last saved (the editor's file), or null.
  function savedBytes(host) {
    try {
      return host.module.FS.readFile(host.documentPath);
    } catch (e) {
      return null;
    }
  }

  // A text changed back to what was saved needs no draft: an earlier one
  // of it goes.
  function keepNow() {
    if (timer !== null) {
      clearTimeout(timer);
      timer = null;
    }
    if (!live || !live.unsaved) return;
    const bytes = live.text.slice();
    if (keptBytes && sameBytes(bytes, keptBytes)) return;
    const host = live.host;
    const saved = savedBytes(host);
    if (saved && sameBytes(bytes, saved)) {
      dropDraft();
      return;
    }
    const name = host.documentPath.slice(host.documentPath.lastIndexOf('/') + 1);
    if (writeDraft({ name, userName: host.userName, time: Date.now(), bytes })) keptBytes = bytes;
  }
  function keepSoon() {
    if (timer === null) timer = setTimeout(keepNow, keepDelay);
  }

  // The web host's report (host_object.js's host.text): the text and
  // `modified` at a wait for a key or at the end. Gives 1 when the text is
  // to count as unsaved: a recovered draft, at the first wait after it was
  // opened.
  function textState(host, modified, text, moment) {
    let unsaved = modified === 1;
    let answer = 0;
    if (host.recovered && moment === atWait) {
      // The editor has read the draft as its file: its saves go to the
      // document's own directory from now on.
      const FS = host.module.FS;
      FS.chdir(host.recovered.dir);
      try {
        FS.unlink(draftDir + '/' + host.recovered.name);
      } catch (e) {
        // an empty draft was opened as a new file
      }
      // The document's own file, not the draft's, is what its saves replace.
      host.module._tav_note_document_file();
      host.recovered = null;
      unsaved = true;
      answer = 1;
    }
    const wasUnsaved = live !== null && live.host === host && live.unsaved;
    live = { host, text, unsaved };
    if (moment === atQuit) {
      // Saved or declined: either way the user has decided.
      if (timer !== null) clearTimeout(timer);
      timer = null;
      if (unsaved) {
        dropDraft();
      } else if (wasUnsaved || keptBytes) {
        host.keep().then((error) => { if (!error) dropDraft(); });
      }
      live = null;
    } else if (moment === atEnd) {
      keepNow();
      live = null;
    } else if (unsaved) {
      keepSoon();
    } else if (wasUnsaved || keptBytes) {
      // Saved: the draft goes once the storage holds the saved file.
      if (timer !== null) clearTimeout(timer);
      timer = null;
      keptBytes = null;
      host.keep().then((error) => { if (!error && !(live && live.unsaved)) dropDraft(); });
    }
    return answer;
  }

  function unsaved() {
    return live !== null && live.unsaved && !live.host.ended;
  }

  // Another tab takes the editor over: the draft is written, an offer
  // being shown is withdrawn (the draft stays for the other tab), and this
  // tab's editor keeps no draft after this.
  function leave() {
    keepNow();
    live = null;
    if (withdraw) withdraw();
  }

  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') keepNow();
  });
  window.addEventListener('pagehide', keepNow);
  window.addEventListener('beforeunload', (event) => {
    if (!unsaved()) return;
    keepNow();
    event.preventDefault();
    event.returnValue = '';
  });

  // ---- the offer --------------------------------------------------------------------

  function describe(draft) {
    if (draft.damaged) {
      about.textContent = 'A draft of unsaved text is kept in this browser, but it is damaged (' +
          draft.damaged + '): it cannot be opened, only discarded.';
      preview.textContent = '';
      preview.hidden = true;
      return;
    }
    preview.hidden = false;
    const when = typeof draft.time === 'number' ? new Date(draft.time).toLocaleString() : 'earlier';
    about.textContent = 'Unsaved text of ' + draft.userName + ' (' + draft.bytes.length +
        ' bytes) was kept on ' + when + '.';
    let text;
    try {
      text = new TextDecoder('shift_jis').decode(draft.bytes);
    } catch (e) {
      text = '';
    }
    const lines = text.split(/\r\n|\r|\n/);
    preview.textContent = lines.slice(0, shownLines).join('\n') +
        (lines.length > shownLines ? '\n…' : '');
  }

  // Before an editor starts: a kept draft is offered, and the start waits
  // for the answer. Gives { recovered } (the draft to open, or null), or
  // null when an offer is being shown already (that start goes on).
  function beforeStart() {
    if (offering) return Promise.resolve(null);
    const draft = readDraft();
    if (!draft) {
      keptBytes = null;
      return Promise.resolve({ recovered: null });
    }
    describe(draft);
    panel.hidden = false;
    monitor.classList.add('asking');
    openInput.disabled = true;
    const recover = document.getElementById('recover');
    const discard = document.getElementById('discard');
    recover.hidden = Boolean(draft.damaged);
    offering = new Promise((resolve) => {
      function close() {
        recover.removeEventListener('click', onRecover);
        discard.removeEventListener('click', onDiscard);
        panel.hidden = true;
        monitor.classList.remove('asking');
        openInput.disabled = false;
        offering = null;
        withdraw = null;
      }
      function answer(take) {
        close();
        if (take) {
          keptBytes = draft.bytes;  // it stays until saved: the running editor's draft now
        } else {
          dropDraft();
        }
        resolve({ recovered: take && !draft.damaged ? draft : null });
      }
      function onRecover() { answer(true); }
      function onDiscard() { answer(false); }
      recover.addEventListener('click', onRecover);
      discard.addEventListener('click', onDiscard);
      withdraw = () => {
        close();
        resolve(null);
      };
    });
    (draft.damaged ? discard : recover).focus();
    return offering;
  }

  // The directory the editor starts in, `docDir` unless a draft is
  // recovered: then the draft is written under the document's name in a
  // directory that is not kept, the editor opens it from there as its
  // file, and at its first wait goes back to `docDir` (textState), where
  // its saves replace the document.
  function startIn(host, FS, docDir, recovered) {
    if (!recovered) return docDir;
    try {
      FS.mkdir(draftDir);
    } catch (e) {
      // there from an earlier start
    }
    // An empty text is no file the editor opens: it starts a new one.
    if (recovered.bytes.length > 0) FS.writeFile(draftDir + '/' + recovered.name, recovered.bytes);
    host.recovered = { name: recovered.name, dir: docDir };
    return draftDir;
  }

  return { beforeStart, startIn, textState, keepNow, leave, storedRecord, adoptRecord };
})();
