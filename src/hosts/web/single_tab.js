// One editor for the browser's storage: two tabs never keep separate copies
// of the same document (where the last save would silently win). A tab runs
// the editor only while it holds the Web Lock `tav-editor`. A tab that
// finds the lock held says that the editor is open in another tab and
// offers #use-here: that asks the holder, over the BroadcastChannel
// `tav-editor`, to keep its draft and stop its editor; the holder sends its
// draft along and lets the lock go, and this tab starts (offering the
// draft, as at any start). A holder that does not answer within a few
// seconds has the lock taken from it. The tab that gave the editor away
// offers #use-here in its turn; one that was waiting starts by itself when
// the other tab is closed.
//
// Where the browser has no Web Locks (a page not served from this machine
// nor over HTTPS), the tabs find each other over the channel alone: a
// starting tab asks whether another runs the editor, and the one that does
// answers (a tab closed then is not noticed by the one waiting: its
// #use-here starts the editor). Without either, the tab runs its editor
// unguarded.
'use strict';

window.tavSingleTab = (function () {
  const lockName = 'tav-editor';
  const channelName = 'tav-editor';
  const quietWait = 600;     // ms a start waits for the lock before it says another tab has it
  const askWait = 250;       // ms a tab without locks waits for another one's answer
  const answerWait = 3000;   // ms the holder has to answer a take-over
  const draftWait = 1000;    // ms to wait for the holder's draft after the lock came

  const panel = document.getElementById('elsewhere');
  const useHere = document.getElementById('use-here');
  const monitor = document.getElementById('monitor');

  let page = null;           // { start, stop } of program.js
  let locks = null;          // navigator.locks, or null
  let channel = null;        // the BroadcastChannel, or null
  let holding = false;       // this tab runs the editor
  let release = null;        // lets the held lock go
  let waiting = null;        // AbortController of the queued lock request, or null
  let askedOver = false;     // this tab asked the holder to give the editor over
  let handedDraft;           // the holder's answer: its draft record, null, or undefined (none yet)
  let handedWake = null;     // resolves the wait for the holder's answer
  let heardHolder = false;   // without locks: a tab answered that it runs the editor
  let heardGiving = false;   // without locks: the holder is giving the editor over

  function showElsewhere(shown) {
    panel.hidden = !shown;
    monitor.classList.toggle('asking', shown);
    if (shown) useHere.focus();
  }

  // The editor starts here, with the draft the holder sent when it gave the
  // editor over (localStorage written in another tab may reach this one
  // later than the lock does).
  async function granted() {
    holding = true;
    showElsewhere(false);
    if (askedOver) {
      askedOver = false;
      if (handedDraft === undefined) {
        await new Promise((resolve) => {
          handedWake = resolve;
          setTimeout(resolve, draftWait);
        });
      }
      handedWake = null;
      if (handedDraft !== undefined) window.tavDrafts.adoptRecord(handedDraft);
    }
    handedDraft = undefined;
    page.start();
  }

  // This tab's editor is given away (or its lock was taken): its draft is
  // kept first, then it stops. Gives a promise of the stored draft's
  // record, once the storage holds what the editor wrote (a save just made
  // has dropped the draft by then).
  async function giveAway() {
    holding = false;
    window.tavDrafts.leave();
    const settled = page.stop();
    showElsewhere(true);
    await settled;
    return window.tavDrafts.storedRecord();
  }

  // ---- with Web Locks ---------------------------------------------------------------

  function requestLock(options) {
    const controller = new AbortController();
    let held = false;
    waiting = controller;
    const request = locks.request(lockName, { ...options, signal: controller.signal }, () => {
      if (waiting === controller) waiting = null;
      held = true;
      granted();
      return new Promise((resolve) => { release = resolve; });
    });
    request.catch((error) => {
      if (held) {
        // Taken by a tab that had no answer from this one.
        if (holding) giveAway();
      } else if (!(error && error.name === 'AbortError')) {
        // No locks for this page after all: run unguarded.
        console.warn('one editor for all tabs is not kept:', error);
        if (waiting === controller) waiting = null;
        granted();
      }
    });
  }

  // Asks for the lock; says that another tab has it if it does not come at once.
  function claimLock() {
    requestLock({});
    setTimeout(() => { if (!holding && waiting) showElsewhere(true); }, quietWait);
  }

  function takeLockOver() {
    if (!waiting) claimLock();
    setTimeout(() => {
      if (holding || !waiting) return;
      // No answer: the lock is taken.
      waiting.abort();
      waiting = null;
      requestLock({ steal: true });
    }, answerWait);
  }

  // ---- over the channel alone -------------------------------------------------------

  function claimByAsking() {
    heardHolder = false;
    channel.postMessage({ type: 'who-runs' });
    setTimeout(() => {
      if (holding) return;
      if (heardHolder) {
        showElsewhere(true);
      } else {
        granted();
      }
    }, askWait);
  }

  // The holder says at once that it gives the editor over, and sends its
  // draft once its storage is written (hear). With no word, no tab runs the
  // editor; a holder that goes quiet after its word is waited for as long
  // as a lock's holder would be.
  function takeOverByAsking() {
    heardGiving = false;
    setTimeout(() => { if (!holding && askedOver && !heardGiving) granted(); }, askWait);
    setTimeout(() => { if (!holding && askedOver) granted(); }, answerWait);
  }

  // ---- both ---------------------------------------------------------------------------

  useHere.addEventListener('click', () => {
    if (holding) return;
    askedOver = true;
    handedDraft = undefined;
    channel.postMessage({ type: 'take-over' });
    if (locks) takeLockOver(); else takeOverByAsking();
  });

  function hear(event) {
    const message = event.data || {};
    if (message.type === 'take-over' && holding) {
      channel.postMessage({ type: 'giving' });
      giveAway().then((record) => {
        channel.postMessage({ type: 'handed-over', draft: record });
        if (release) release();
        release = null;
      });
    } else if (message.type === 'handed-over' && askedOver) {
      handedDraft = message.draft;
      if (handedWake) handedWake();
      if (!locks && !holding) granted();
    } else if (message.type === 'who-runs' && holding) {
      channel.postMessage({ type: 'runs-here' });
    } else if (message.type === 'runs-here') {
      heardHolder = true;
    } else if (message.type === 'giving') {
      heardGiving = true;
    }
  }

  // program.js: `start` starts the editor, `stop` stops the running one where
  // it stands (its process is left, never resumed).
  function run(pageHooks) {
    page = pageHooks;
    try {
      channel = new BroadcastChannel(channelName);
      channel.addEventListener('message', hear);
    } catch (e) {
      channel = null;
    }
    try {
      locks = (channel && navigator.locks) || null;
    } catch (e) {
      locks = null;
    }
    if (locks) {
      claimLock();
    } else if (channel) {
      claimByAsking();
    } else {
      granted();
    }
  }

  return { run, holds: () => holding };
})();
