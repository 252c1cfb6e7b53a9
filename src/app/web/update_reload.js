// The page's move to a new build: once a new build's service worker has taken over, the page
// starts again on its files, but at the next menu or launch, never in the middle of a level
// (nor while a name is being typed): it waits while the game scene is on. Then the game is
// paused and its progress stored; the reload waits for the store at most kStoreWaitMs, since
// a store that never answers must not hold the new build back for ever (the mirror in
// localStorage, written with every change, has the progress all the same). Part of the page's
// script (linked in with --pre-js).
(function () {
  'use strict';
  const kLookMs = 250;
  const kStoreWaitMs = 3000;

  function midLevel() {
    const vorlix = window.vorlix;
    if (!vorlix || vorlix.over) return false;
    const entry = document.getElementById('text-entry');
    return vorlix.scene() === 'GamePlay' || (!!entry && document.activeElement === entry);
  }

  // `pause` stops the game and stores its progress; `reload` then starts the new build.
  Module.vorlixReloadWhenSafe = function (pause, reload) {
    const look = function () {
      if (midLevel()) {
        setTimeout(look, kLookMs);
        return;
      }
      pause();
      const end = Date.now() + kStoreWaitMs;
      const wait = function () {
        if (Module.vorlixStore && Module.vorlixStore.busy && Date.now() < end) setTimeout(wait, 50);
        else reload();
      };
      wait();
    };
    look();
  };
})();
