// Storing the page's persistent folder into the browser's IndexedDB, and saying so when the
// browser refuses. Part of the page's script (linked in with --pre-js).
//
// The records are those IDBFS reads back at the next start (its database, named after the
// folder; one record a path: {timestamp, mode, contents}), all of them written in one
// transaction, so a store lands whole or not at all. The page writes them itself, not with
// IDBFS's own store, which never answers when the browser aborts the transaction (a full
// storage): the page could then neither say it nor store again.
//
// Module.vorlixStore is the state the page's hooks read (`busy`: a store is under way). One
// store is in flight at a time; calls made meanwhile are folded into one more after it, so the
// last state always gets there. A store that fails, or does not answer within kAnswerMs, shows
// a notice over the game and says one console line; the game plays on, the next change stores
// again, and the notice goes once a store succeeds. A store that never answers is given up on
// (no longer busy), so that nothing waits for it for ever.
(function () {
  'use strict';
  const kAnswerMs = 8000;
  const kNoticePrefix = 'Progress can\'t be saved on this device: ';
  const state = Module.vorlixStore = {
    busy: false, again: false, folder: null, failing: null, db: null, attempt: 0,
  };

  // The browser's reason as the end of a sentence.
  function reasonOf(err) {
    if (err === 'timeout') return 'the browser\'s storage does not answer';
    if (err && err.name === 'QuotaExceededError') return 'storage is full';
    const text = String((err && err.message) || (err && err.name) || err || 'the browser refused it').trim()
      .replace(/[.\s]+$/, '');
    return text.charAt(0).toLowerCase() + text.slice(1);
  }

  let notice = null;
  function showNotice(text) {
    if (typeof document === 'undefined') return;
    if (!notice) {
      notice = document.createElement('div');
      notice.id = 'storage-notice';
      notice.setAttribute('role', 'status');
      // Over the game, never in its way: taps go through to the canvas below.
      notice.style.cssText = 'position:fixed;left:0;right:0;top:0;z-index:10;pointer-events:none;' +
        'padding:0.6em 1em;padding-top:max(0.6em, env(safe-area-inset-top));' +
        'background:rgba(30,38,48,0.92);color:#EEF1F4;font:15px sans-serif;text-align:center;';
      document.body.appendChild(notice);
    }
    notice.textContent = text;
    notice.hidden = false;
  }
  function hideNotice() {
    if (notice) notice.hidden = true;
  }

  function answered(err) {
    if (!err) {
      if (state.failing) console.log('vorlix: the progress is stored again');
      state.failing = null;
      hideNotice();
      return;
    }
    const reason = reasonOf(err);
    if (state.failing === null) {
      console.warn('vorlix: the progress could not be stored (' + reason +
                   '); the game plays on and stores again after the next change');
    }
    state.failing = reason;
    showNotice(kNoticePrefix + reason);
  }

  function openDb(done) {
    if (state.db) return done(null, state.db);
    let request;
    try {
      request = indexedDB.open(state.folder, IDBFS.DB_VERSION);
    } catch (err) {
      return done(err);
    }
    // The mount made the database before the game started; made here again all the same.
    request.onupgradeneeded = function () {
      const db = request.result;
      const files = db.objectStoreNames.contains(IDBFS.DB_STORE_NAME)
        ? request.transaction.objectStore(IDBFS.DB_STORE_NAME)
        : db.createObjectStore(IDBFS.DB_STORE_NAME);
      if (!files.indexNames.contains('timestamp')) files.createIndex('timestamp', 'timestamp', {unique: false});
    };
    request.onsuccess = function () {
      const db = request.result;
      db.onclose = function () { if (state.db === db) state.db = null; };
      db.onversionchange = function () { db.close(); if (state.db === db) state.db = null; };
      state.db = db;
      done(null, db);
    };
    request.onerror = function (e) {
      e.preventDefault();
      done(request.error || new Error('IndexedDB cannot be opened'));
    };
  }

  // The folder's present entries (below it), as IDBFS records them.
  function localEntries() {
    const entries = {};
    const walk = function (dir) {
      for (const name of FS.readdir(dir)) {
        if (name === '.' || name === '..') continue;
        const path = PATH.join2(dir, name);
        const stat = FS.stat(path);
        if (FS.isDir(stat.mode)) {
          entries[path] = {timestamp: stat.mtime, mode: stat.mode};
          walk(path);
        } else if (FS.isFile(stat.mode)) {
          entries[path] = {timestamp: stat.mtime, mode: stat.mode, contents: FS.readFile(path)};
        }
      }
    };
    walk(state.folder);
    return entries;
  }

  function storeOnce(done) {
    let entries;
    try {
      entries = localEntries();
    } catch (err) {
      return done(err);
    }
    openDb(function (err, db) {
      if (err) return done(err);
      let transaction;
      try {
        transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
      } catch (e) {
        state.db = null;  // closed under the page: opened again next time
        return done(e);
      }
      const files = transaction.objectStore(IDBFS.DB_STORE_NAME);
      for (const path of Object.keys(entries)) files.put(entries[path], path);
      // What the folder no longer holds goes from the database too.
      const keys = files.getAllKeys();
      keys.onsuccess = function () {
        const inside = state.folder + '/';
        for (const key of keys.result) {
          if (String(key).startsWith(inside) && !(key in entries)) files.delete(key);
        }
      };
      transaction.oncomplete = function () { done(null); };
      transaction.onabort = function () { done(transaction.error || new Error('the store was aborted')); };
    });
  }

  function run() {
    state.busy = true;
    const attempt = ++state.attempt;
    let over = false;
    const timer = setTimeout(function () {
      if (over) return;
      over = true;
      answered('timeout');
      // Given up on: its answer, should it come, no longer holds up the next store.
      if (state.attempt === attempt) finish();
    }, kAnswerMs);
    storeOnce(function (err) {
      clearTimeout(timer);
      if (over && err) return;  // already said as not answering
      over = true;
      answered(err);
      if (state.attempt === attempt) finish();
    });
  }
  function finish() {
    state.busy = false;
    if (state.again) {
      state.again = false;
      run();
    }
  }

  // Stores the folder now, or once the store under way has answered.
  Module.vorlixStoreFolder = function () {
    if (!state.folder) return;
    if (state.busy) {
      state.again = true;
      return;
    }
    run();
  };

  // Asks the browser to keep the site's storage when it runs short of room (a phone that
  // evicts what was not visited for days), once a visit: after the first level won, or once
  // the page is installed. The answer is logged.
  let keepAsked = false;
  Module.vorlixKeepStorage = function (why) {
    if (keepAsked) return;
    keepAsked = true;
    const storage = typeof navigator !== 'undefined' && navigator.storage;
    if (!storage || !storage.persist) {
      console.log('vorlix: this browser cannot be asked to keep the site\'s storage');
      return;
    }
    Promise.resolve(storage.persisted ? storage.persisted() : false).then(function (already) {
      if (already) return 'already';
      return storage.persist().then(function (granted) { return granted ? 'granted' : 'refused'; });
    }).then(function (answer) {
      console.log(answer === 'refused'
        ? 'vorlix: the browser did not promise to keep the site\'s storage (' + why + '); it may clear it when it runs short of room'
        : 'vorlix: the browser keeps the site\'s storage (' + why + ', ' + answer + ')');
    }).catch(function (err) {
      console.log('vorlix: the browser did not answer whether it keeps the site\'s storage (' + reasonOf(err) + ')');
    });
  };
  if (typeof window !== 'undefined') {
    window.addEventListener('appinstalled', function () { Module.vorlixKeepStorage('installed'); });
  }
})();
