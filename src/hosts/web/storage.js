// The browser's storage of the page's file system: the documents (/doc)
// and drive C:'s dictionary (/c/dic) are kept in IndexedDB, beside the
// page's own state (which document was open, the user's names and forms
// of the kept documents). What the program wrote is told by stamps.
'use strict';

window.tavStorage = (function () {
  const docDir = '/doc';          // the documents, kept
  const dicDir = '/c/dic';        // drive C:'s dictionary, kept (learning rewrites it)
  const packDir = '/pack';        // the files as shipped
  const stateFile = docDir + '/.page-state.json';  // not an 8.3 name: never a document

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

  return { docDir, dicDir, packDir, makeStore, exists, stampOf, readState, writeState };
})();
