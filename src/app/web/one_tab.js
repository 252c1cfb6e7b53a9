// One tab at a time: two tabs of the game on one store would each store their own copy over
// the other's. Part of the page's script (linked in with --pre-js).
//
// The game starts only in the tab that holds the store's lock (the Web Locks API, exclusive,
// named after the store's path). Another tab shows "Vorlix is open in another tab" and a
// button "Play here", which takes the game over: the playing tab is asked (a BroadcastChannel
// message) to store its progress, stop and let go, and says it was moved; the new tab then
// gets the lock and starts on what was stored. A tab that does not let go within kHandOverMs
// (asleep, stuck) has the lock taken from it, and stops when it wakes. A page just reloaded
// waits kStartMs for its old self to let go before it counts as a second tab.
//
// Without the Web Locks API the tabs agree through the BroadcastChannel alone: a starting tab
// asks who plays, and the one that plays answers; of two that start at once, the one with the
// smaller number plays. Without either there is no telling tabs apart, and the game starts.
(function () {
  'use strict';
  const kStartMs = 1500;
  const kHandOverMs = 3000;
  const kAskMs = 400;
  const kStoreWaitMs = 2000;
  const kTakeOver = 'vorlix-take-over';

  let overlay = null;
  // The notice in place of the game: its text, and the button when there is one.
  function show(text, onPlayHere) {
    if (!overlay) {
      overlay = document.createElement('div');
      overlay.id = 'tab-notice';
      overlay.style.cssText = 'position:fixed;inset:0;z-index:20;display:flex;flex-direction:column;' +
        'align-items:center;justify-content:center;gap:1.2em;background:#1E2630;color:#EEF1F4;' +
        'font:20px sans-serif;text-align:center;padding:1em;touch-action:manipulation;';
      const line = document.createElement('div');
      line.id = 'tab-notice-text';
      const button = document.createElement('button');
      button.id = 'play-here';
      button.type = 'button';
      button.textContent = 'Play here';
      button.style.cssText = 'font:bold 20px sans-serif;padding:0.7em 1.6em;border:0;border-radius:0.5em;' +
        'background:#30A46C;color:#fff;';
      overlay.append(line, button);
      document.body.appendChild(overlay);
    }
    overlay.querySelector('#tab-notice-text').textContent = text;
    const button = overlay.querySelector('#play-here');
    button.hidden = !onPlayHere;
    button.disabled = false;
    button.onclick = onPlayHere ? function () {
      button.disabled = true;
      onPlayHere();
    } : null;
    overlay.hidden = false;
  }
  function hide() {
    if (overlay) overlay.hidden = true;
  }

  // The game stops here: its progress saved and, when `store`, stored (then `after`, at most
  // kStoreWaitMs later); the tab says it was moved and offers to take the game back.
  function stopHere(store, after) {
    const stopped = Module.calledRun && Module.ccall('vorlix_move_away', 'number', ['number'], [store ? 1 : 0]);
    show('Vorlix was moved to another tab', function () {
      // Started again from the stored progress, taking the game over at once.
      try { sessionStorage.setItem(kTakeOver, '1'); } catch (err) { /* reloads as a second tab */ }
      location.reload();
    });
    if (!after) return;
    const end = Date.now() + kStoreWaitMs;
    const wait = function () {
      if (stopped && Module.vorlixStore.busy && Date.now() < end) setTimeout(wait, 50);
      else after();
    };
    wait();
  }

  function takeOverAsked() {
    try {
      const asked = sessionStorage.getItem(kTakeOver) === '1';
      sessionStorage.removeItem(kTakeOver);
      return asked;
    } catch (err) {
      return false;
    }
  }

  function withLocks(name, start) {
    const asked = takeOverAsked();
    const channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel(name) : null;
    let release = null;
    let playing = false;
    // Holds the lock until released: the game plays meanwhile.
    const hold = function () {
      return new Promise(function (resolve) {
        release = resolve;
        playing = true;
        hide();
        start();
      });
    };
    const held = function (request) {
      return request.then(function () { return true; }, function (err) {
        // Taken from this tab while it played: it stops without storing, the other tab has begun.
        if (playing) {
          playing = false;
          stopHere(false, null);
          return true;
        }
        return false;  // not granted in time
      });
    };
    const within = function (ms, options) {
      const abort = new AbortController();
      const timer = setTimeout(function () { abort.abort(); }, ms);
      return navigator.locks.request(name, Object.assign({signal: abort.signal}, options || {}), function (lock) {
        clearTimeout(timer);
        return hold(lock);
      });
    };
    const takeOver = function () {
      show('Vorlix is open in another tab', null);
      if (channel) channel.postMessage({type: 'hand-over'});
      held(within(kHandOverMs)).then(function (got) {
        if (!got) held(navigator.locks.request(name, {steal: true}, hold));
      });
    };
    if (channel) {
      channel.onmessage = function (e) {
        if (!e.data || e.data.type !== 'hand-over' || !playing) return;
        playing = false;
        stopHere(true, function () { if (release) release(); });
      };
    }
    if (asked) {
      takeOver();
      return;
    }
    held(within(kStartMs)).then(function (got) {
      if (!got) show('Vorlix is open in another tab', takeOver);
    });
  }

  function withChannel(name, start) {
    const asked = takeOverAsked();
    const channel = new BroadcastChannel(name);
    const id = Math.random();
    let playing = false;
    let asking = false;
    let other = null;  // the tab that plays, or that starts beside this one and wins
    let waiting = null;  // the tab this one waits to let go, and what then
    const play = function () {
      playing = true;
      waiting = null;
      hide();
      start();
    };
    channel.onmessage = function (e) {
      const m = e.data || {};
      if (m.type === 'who' && playing) channel.postMessage({type: 'here', from: id});
      else if (m.type === 'who' && asking && m.from < id) other = m.from;
      else if (m.type === 'here' && asking) other = m.from;
      else if (m.type === 'hand-over' && m.to === id && playing) {
        playing = false;
        stopHere(true, function () { channel.postMessage({type: 'released', from: id}); });
      } else if (m.type === 'released' && waiting && m.from === waiting.from) waiting.then();
    };
    const takeOver = function () {
      show('Vorlix is open in another tab', null);
      const timer = setTimeout(play, kHandOverMs);
      waiting = {from: other, then: function () { clearTimeout(timer); play(); }};
      channel.postMessage({type: 'hand-over', to: other, from: id});
    };
    asking = true;
    channel.postMessage({type: 'who', from: id});
    setTimeout(function () {
      asking = false;
      if (other === null) play();
      else if (asked) takeOver();
      else show('Vorlix is open in another tab', takeOver);
    }, kAskMs);
  }

  // Calls `start` once this tab may play the store at `name`.
  Module.vorlixOneTab = function (name, start) {
    if (typeof navigator !== 'undefined' && navigator.locks && navigator.locks.request) withLocks(name, start);
    else if (typeof BroadcastChannel === 'function') withChannel(name, start);
    else start();
  };
})();
