// The host object of one run of the program (Module.tavHost): what the
// program calls on the page, as page_link.cpp lists it. It queues the
// keyboard events for the program, paints the canvas, passes the screen's
// text on, shows the state in data-tav and data-tav-keys, keeps what the
// program wrote in the storage and offers a saved document as a download.
'use strict';

window.tavProgramHost = (function () {
  const root = document.documentElement;
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const image = context.createImageData(640, 200);

  let keysTaken = 0;  // since the page loaded, over every run

  // Times the tests and the performance figures read.
  window.tavTimes = { firstScreen: null, keyToPaint: [], eventToPaint: [] };

  function setState(state) {
    root.dataset.tav = state;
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

  function make() {
    const { stampOf } = window.tavStorage;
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
      lateFiles: [],      // files whose bytes come after the start (drive_c.js)
      lateFont: null,     // the rest of the font, when it comes after the start (drive_c.js)
      awaitingFont: false,  // the program waits for it
      keysBefore: keysTaken,

      // An event for the program: a key { key, code, shift, ctrl, alt,
      // altGraph, capsLock, numLock, time, stamp } or a paste { paste }.
      deliver(event) {
        host.events.push(event);
        if (host.awaitingFont) {
          setState('busy');  // taken once the font has come
        } else if (host.wake) {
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
      // The program waits for the rest of the font before it takes keys.
      async awaitFont() {
        host.awaitingFont = true;
        await host.lateFont.arrival;
        host.awaitingFont = false;
        host.lateFont.taken = true;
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
          const waits = host.wake || (host.awaitingFont && host.events.length === 0);
          if (host.syncing === 0 && waits && !host.ended) setState('waiting');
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

  return { make, setState };
})();
