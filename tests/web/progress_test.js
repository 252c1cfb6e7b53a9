// The page keeps its progress, in Debian's Chromium: a reload at once after a change keeps it
// (the name 0, 50 and 500 ms after it was taken, a level just won); the quick copy in
// localStorage never wins when it is older than IndexedDB's or damaged, and wins when it is
// good and newer; a second tab does not start the game but says so, and its "Play here"
// moves the game (with the Web Locks API and without it); a storage that refuses is said on
// screen and in one console line, and once it takes again the next change is stored; a new
// build takes over at the next menu, not in the middle of a level.
'use strict';

const fs = require('fs');
const path = require('path');
const {serveFolder} = require('./static_server');
const {newBuild} = require('./app_test');

const kFolder = '/persistent/Quorvel/Vorlix';
const kMirrorKey = 'vorlix:' + kFolder;
const kNotice = 'Progress can\'t be saved on this device: storage is full';

// FNV-1a 64 of a text's UTF-8, in 16 hex digits: the quick copy's checksum.
function fnv1a64(text) {
  let hash = 0xcbf29ce484222325n;
  for (const byte of Buffer.from(text, 'utf8')) {
    hash ^= BigInt(byte);
    hash = (hash * 0x100000001b3n) & 0xffffffffffffffffn;
  }
  return hash.toString(16).padStart(16, '0');
}

// The quick copy's text of a store holding `values`, under `generation`.
function mirrorOf(generation, values) {
  const store = JSON.stringify({format: 1, values}, null, 2) + '\n';
  const body = JSON.stringify({files: {'prefs.json': store}, format: 1, generation});
  return `${fnv1a64(body)} ${body}`;
}

// A store that has seen the menu once (no splash's first run) and has lives.
const kSeen = {IsFirstTime: 1, Life: 3, videoCount: 0, backMain: 0};

// The store as IndexedDB holds it now (parsed), and the generation stored beside it.
function storedInBrowser(page) {
  return page.evaluate(async (dir) => {
    const db = await new Promise((resolve) => {
      const open = indexedDB.open(dir);
      open.onsuccess = () => resolve(open.result);
      open.onerror = () => resolve(null);
    });
    if (!db || !db.objectStoreNames.contains('FILE_DATA')) return null;
    const get = (key) => new Promise((resolve) => {
      const q = db.transaction('FILE_DATA').objectStore('FILE_DATA').get(key);
      q.onsuccess = () => resolve(q.result ? new TextDecoder().decode(q.result.contents) : null);
      q.onerror = () => resolve(null);
    });
    const store = await get(dir + '/prefs.json');
    const generation = await get(dir + '/generation');
    db.close();
    let values = null;
    try {
      values = JSON.parse(store).values;
    } catch (e) {
      values = null;
    }
    return {values, generation: generation === null ? 0 : Number(generation)};
  }, kFolder);
}

// Puts `text` into IndexedDB as the stored store file, as a page that is not the game's (the
// game must not be running: it would save its own values over it).
function storeIntoBrowser(page, text) {
  return page.evaluate(async ({dir, text}) => {
    const db = await new Promise((resolve) => {
      const open = indexedDB.open(dir, 21);
      open.onupgradeneeded = () => open.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp');
      open.onsuccess = () => resolve(open.result);
      open.onerror = () => resolve(null);
    });
    if (!db) return false;
    const done = await new Promise((resolve) => {
      const tx = db.transaction('FILE_DATA', 'readwrite');
      tx.objectStore('FILE_DATA').put({timestamp: new Date(), mode: 0o100666, contents: new TextEncoder().encode(text)},
                                      dir + '/prefs.json');
      tx.oncomplete = () => resolve(true);
      tx.onabort = () => resolve(false);
    });
    db.close();
    return done;
  }, {dir: kFolder, text});
}

// Waits until fn() (run in the page, and awaited there) is truthy; its value, or null after
// the timeout.
async function poll(page, fn, arg, timeoutMs) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await page.evaluate(fn, arg).catch(() => null);
    if (value || Date.now() > end) return value || null;
    await new Promise((r) => setTimeout(r, 100));
  }
}

// `VORLIX_WEB_PROGRESS` picks the parts (reload,mirror,tabs,full,update; all by default).
async function progressSessions(browser, url, t) {
  const parts = (process.env.VORLIX_WEB_PROGRESS || 'reload,mirror,tabs,full,update').split(',');
  if (parts.includes('reload')) await reloadsRightAfterAChange(browser, url, t);
  if (parts.includes('mirror')) await mirrorNeverWinsOlderOrDamaged(browser, url, t);
  if (parts.includes('tabs')) for (const locks of [true, false]) await secondTab(browser, url, t, locks);
  if (parts.includes('full')) await fullStorage(browser, url, t);
  if (!parts.includes('update')) return;
  const site = path.join(t.outDir, 'progress-site');
  fs.rmSync(site, {recursive: true, force: true});
  fs.cpSync(t.pageDir, site, {recursive: true});
  const served = await serveFolder(site);
  try {
    await newBuildAtTheMenu(browser, served.url, site, t);
  } finally {
    served.server.close();
  }
}

// The first console line of `log` that `wanted` takes, once there is one (null after `ms`).
async function logged(log, wanted, ms) {
  for (const end = Date.now() + ms; Date.now() < end; await new Promise((r) => setTimeout(r, 100))) {
    const line = log.find(wanted);
    if (line) return line;
  }
  return log.find(wanted) || null;
}

async function newContext(browser, url, t, name, init) {
  const context = await browser.newContext({viewport: {width: 412, height: 915}, deviceScaleFactor: 1, hasTouch: true, isMobile: true});
  await context.route((u) => !u.href.startsWith(url), (route) => route.abort());
  if (init) await context.addInitScript(init.fn, init.arg);
  const log = [];
  context.on('page', (page) => watch(page, t, name, log));
  return {context, log};
}
function watch(page, t, name, log) {
  page.on('console', (m) => {
    log.push(m.text());
    fs.appendFileSync(path.join(t.outDir, `progress-${name}-console.log`), m.text() + '\n');
  });
  page.on('pageerror', (e) => t.check(false, `${name}: no error in the page (${e.message})`));
}
// Before the game's first start in a context: the quick copy holds `text` (once, not at
// later starts).
function seedMirror(text) {
  return {
    fn: ({key, text}) => {
      if (location.pathname.endsWith('/') && !sessionStorage.getItem('seeded')) {
        sessionStorage.setItem('seeded', '1');
        if (localStorage.getItem(key) === null) localStorage.setItem(key, text);
      }
    },
    arg: {key: kMirrorKey, text},
  };
}

// The name typed on the name entry and taken; resolves once the store in memory holds it.
async function typeName(page, t, name) {
  await t.closeAdIfShown(page);
  await t.pressWhenShown(page, 'editText');
  await t.sleep(100);
  // What the field holds goes first (keys reach the game in its next frame).
  for (let i = 0; i < 8; i++) await page.keyboard.press('Backspace');
  await t.sleep(300);
  await page.keyboard.type(name.toLowerCase());
  await t.sleep(100);
  if (!(await t.pressWhenShown(page, 'nameDoneBtn'))) {
    console.log('  the name field holds', JSON.stringify(await page.evaluate(() => window.vorlix.texts('editText'))));
    await t.shot(page, `progress-name-${name}-not-taken`);
  }
  return (await page.waitForFunction((n) => window.vorlix.prefs().PlayerName === n, name,
                                     {timeout: 5000, polling: 'raf'}).catch(() => null)) !== null;
}

async function reloadsRightAfterAChange(browser, url, t) {
  const {context, log} = await newContext(browser, url, t, 'reload', seedMirror(mirrorOf(1, kSeen)));
  const page = await context.newPage();
  await page.goto(url);
  // `ms` after the name was taken the page reloads, or (`away`) goes to another page and back.
  for (const [i, {ms, away}] of [{ms: 0}, {ms: 50}, {ms: 500}, {ms: 0, away: true}].entries()) {
    const name = ['ANA', 'BOB', 'CID', 'DAN'][i];
    t.check(await t.waitScene(page, 'MainMenu', 20000), `reload: the menu opens (${ms} ms)`);
    await t.sleep(2600);  // the menu's interstitial, 2 s after it opened
    if (i > 0) await t.pressWhenShown(page, 'playerNameButton');
    t.check(await t.waitActive(page, 'editText', 4000), `reload: the name entry is shown (${ms} ms)`);
    const taken = await typeName(page, t, name);
    if (ms) await t.sleep(ms);
    const how = away ? 'away to another page and back' : `reloaded ${ms} ms after Done`;
    if (away) {
      await page.goto(url + 'manifest.webmanifest');
      await page.goBack();
    } else {
      await page.reload();
    }
    t.check(taken && (await t.waitScene(page, 'Splash', 20000)), `reload: the page starts again, ${how}`);
    const kept = (await t.prefs(page)).PlayerName;
    t.check(kept === name, `reload: ${how}, the name is kept (${kept})`);
  }

  // A level won and the page reloaded at once: the level is kept.
  t.check(await t.waitScene(page, 'MainMenu', 20000), 'reload: the menu opens');
  await t.sleep(2600);
  await t.pressWhenShown(page, 'OnPlayClick');
  t.check(await t.waitScene(page, 'GamePlay', 8000), 'reload: play opens the game');
  await t.sleep(1200);
  await t.pressWhenShown(page, 'buttonPlayIntro', 6000);
  for (let i = 0; i < 5 && (await t.active(page, 'buttonPlayIntro')); i++) {
    await t.sleep(500);
    await t.press(page, 'buttonPlayIntro');
  }
  await t.sleep(1000);
  const before = (await t.prefs(page)).LEVEL || 1;
  for (let i = 0; i < 3; i++) {
    await t.fire(page, 'touch');
    if (i < 2) await t.sleep(1000);
  }
  const won = await page.waitForFunction((b) => (window.vorlix.prefs().LEVEL || 1) > b, before,
                                         {timeout: 6000, polling: 'raf'}).catch(() => null);
  await page.reload();
  t.check(won !== null && (await t.waitScene(page, 'Splash', 20000)), 'reload: the page starts again the moment the level was won');
  const level = (await t.prefs(page)).LEVEL;
  t.check(level === before + 1, `reload: the level won is kept (LEVEL ${before} then ${level})`);
  const keep = await logged(log, (l) => l.includes('keeps the site\'s storage') || l.includes('did not promise to keep'), 5000);
  t.check(!!keep, `reload: the level won, the browser was asked to keep the storage (${keep})`);
  await context.close();
}

async function mirrorNeverWinsOlderOrDamaged(browser, url, t) {
  const {context, log} = await newContext(browser, url, t, 'mirror', seedMirror(mirrorOf(5, {...kSeen, PlayerName: 'KEPT'})));
  const page = await context.newPage();
  await page.goto(url);
  t.check(await t.waitScene(page, 'Splash', 20000), 'mirror: the page starts');
  const seeded = await t.waitFor(page, () => window.vorlix.stored() && window.vorlix.prefs().PlayerName, undefined, 5000);
  t.check(seeded === 'KEPT', `mirror: a good quick copy newer than IndexedDB's (none) is taken (${seeded})`);
  // `mirror(base)`: the quick copy put in before the next start; `name`: what the start shows.
  const cases = [
    {what: 'an older one', mirror: (g) => mirrorOf(g - 1, {...kSeen, PlayerName: 'OLDER'}), name: 'KEPT'},
    {what: 'one of the same generation', mirror: (g) => mirrorOf(g, {...kSeen, PlayerName: 'SAME'}), name: 'KEPT'},
    {what: 'a newer one whose checksum fails', mirror: (g) => mirrorOf(g + 4, {...kSeen, PlayerName: 'BROKE'}).replace('BROKE', 'BRAKE'), name: 'KEPT'},
    {what: 'a newer one cut short', mirror: (g) => mirrorOf(g + 4, {...kSeen, PlayerName: 'SHORT'}).slice(0, 60), name: 'KEPT'},
    {what: 'a newer one whose store does not parse', mirror: (g) => {
      const body = JSON.stringify({files: {'prefs.json': '{"format": 1, "values": {"PlayerName": "ZO'}, format: 1, generation: g + 4});
      return `${fnv1a64(body)} ${body}`;
    }, name: 'KEPT'},
    {what: 'a newer one with a file that is not kept', mirror: (g) => {
      const body = JSON.stringify({files: {'../prefs.json': '{}'}, format: 1, generation: g + 4});
      return `${fnv1a64(body)} ${body}`;
    }, name: 'KEPT'},
    {what: 'a good newer one', mirror: (g) => mirrorOf(g + 4, {...kSeen, PlayerName: 'NEWER'}), name: 'NEWER'},
  ];
  for (const c of cases) {
    const stored = await storedInBrowser(page);
    // Put in from a page of the site that is not the game, which would write its own.
    await page.goto(url + 'manifest.webmanifest');
    await page.evaluate(({key, text}) => localStorage.setItem(key, text), {key: kMirrorKey, text: c.mirror(stored.generation)});
    await page.goto(url);
    await t.waitScene(page, 'Splash', 20000);
    const name = (await t.prefs(page)).PlayerName;
    t.check(name === c.name, `mirror: ${c.what} ${c.name === 'KEPT' ? 'does not win' : 'wins'} over IndexedDB's copy of generation ${stored.generation} (${name})`);
    await t.waitFor(page, () => window.vorlix.stored(), undefined, 5000);
  }
  t.check(log.filter((l) => l.includes('quick copy of the progress in the browser\'s localStorage is damaged')).length === 4,
          'mirror: each damaged quick copy is said in the log');
  // Installed: the browser is asked to keep the storage, and its answer logged.
  await page.evaluate(() => window.dispatchEvent(new Event('appinstalled')));
  const keep = await logged(log, (l) => l.includes('(installed'), 5000);
  t.check(!!keep, `mirror: installed, the browser is asked to keep the storage (${keep})`);
  await context.close();
}

// A second tab says the game is open in another; its "Play here" moves the game there, with
// what the first tab had just taken.
async function secondTab(browser, url, t, locks) {
  const how = locks ? 'with Web Locks' : 'without Web Locks';
  const noLocks = {fn: () => { Object.defineProperty(Navigator.prototype, 'locks', {configurable: true, get: () => undefined}); }};
  const {context} = await newContext(browser, url, t, locks ? 'tabs' : 'tabs-channel', locks ? null : noLocks);
  const first = await context.newPage();
  await first.goto(url);
  t.check(await t.waitScene(first, 'MainMenu', 20000), `tabs ${how}: the first tab plays`);
  await t.sleep(2600);
  const second = await context.newPage();
  await second.goto(url);
  const notice = await t.waitFor(second, () => {
    const n = document.getElementById('tab-notice');
    return n && !n.hidden && document.getElementById('tab-notice-text').textContent;
  }, undefined, 8000);
  t.check(notice === 'Vorlix is open in another tab', `tabs ${how}: the second tab says so (${notice})`);
  await t.sleep(1500);
  t.check((await second.evaluate(() => window.vorlix.scene())) === '', `tabs ${how}: and does not start the game`);
  t.check(await second.isVisible('#play-here'), `tabs ${how}: it offers "Play here"`);
  await t.shot(second, `progress-tabs-${locks ? 'locks' : 'channel'}-1-second-tab`);

  // The first tab takes a name, and at once the second takes the game over.
  await first.bringToFront();
  const taken = await typeName(first, t, 'TABS');
  await second.bringToFront();
  await second.click('#play-here');
  const moved = await t.waitFor(first, () => {
    const n = document.getElementById('tab-notice');
    return n && !n.hidden && window.vorlix.scene() === '' && document.getElementById('tab-notice-text').textContent;
  }, undefined, 8000);
  t.check(moved === 'Vorlix was moved to another tab', `tabs ${how}: the first tab stops and says it was moved (${moved})`);
  t.check(await t.waitScene(second, 'Splash', 10000), `tabs ${how}: the second tab starts the game`);
  const name = (await second.evaluate(() => window.vorlix.prefs())).PlayerName;
  t.check(taken && name === 'TABS', `tabs ${how}: with what the first tab had just taken (${name})`);
  t.check(await second.evaluate(() => { const n = document.getElementById('tab-notice'); return !n || n.hidden; }),
          `tabs ${how}: the notice goes in the tab that plays`);
  await t.shot(first, `progress-tabs-${locks ? 'locks' : 'channel'}-2-moved`);

  // And back: "Play here" in the first tab takes it again.
  await first.bringToFront();
  await first.click('#play-here');
  t.check(await t.waitScene(first, 'Splash', 15000), `tabs ${how}: "Play here" in the first tab takes the game back`);
  const again = await t.waitFor(second, () => window.vorlix.scene() === '' && document.getElementById('tab-notice-text').textContent, undefined, 8000);
  t.check(again === 'Vorlix was moved to another tab', `tabs ${how}: and the second tab stops (${again})`);
  await context.close();
}

// The origin's quota at one byte: the notice shows, the game plays on; the quota lifted, the
// next change is stored and the notice goes.
async function fullStorage(browser, url, t) {
  const {context, log} = await newContext(browser, url, t, 'full', seedMirror(mirrorOf(1, kSeen)));
  const page = await context.newPage();
  // Set before the site's storage is first used: Chromium holds to it from then on.
  const cdp = await context.newCDPSession(page);
  const origin = new URL(url).origin;
  await cdp.send('Storage.overrideQuotaForOrigin', {origin, quotaSize: 1});
  await page.goto(url);
  t.check(await t.waitScene(page, 'MainMenu', 20000), 'full: the menu opens');
  const noticeShown = () => {
    const n = document.getElementById('storage-notice');
    return n && !n.hidden ? n.textContent : null;
  };
  const notice = await t.waitFor(page, noticeShown, undefined, 10000);
  t.check(notice === kNotice, `full: a full storage is said over the game (${notice})`);
  await t.sleep(2600);
  await t.shot(page, 'progress-full-1-notice');
  // More changes while full: the notice stays, the console has said it once, the game plays on.
  t.check(await typeName(page, t, 'FULL'), 'full: a name is taken all the same');
  await t.waitFor(page, () => window.vorlix.stored(), undefined, 10000);
  const said = log.filter((l) => l.includes('could not be stored')).length;
  t.check(said === 1, `full: one console line says it (${said})`);
  t.check((await page.evaluate(noticeShown)) === kNotice && (await t.scene(page)) === 'MainMenu',
          'full: the game plays on with the notice shown');
  const before = await storedInBrowser(page);
  t.check(!before || !before.values, `full: nothing is stored (${JSON.stringify(before)})`);

  await cdp.send('Storage.overrideQuotaForOrigin', {origin});
  await t.pressWhenShown(page, 'playerNameButton');
  await typeName(page, t, 'ROOM');
  const gone = await t.waitFor(page, () => {
    const n = document.getElementById('storage-notice');
    return window.vorlix.stored() && (!n || n.hidden);
  }, undefined, 10000);
  const after = await storedInBrowser(page);
  t.check(!!after && !!after.values && after.values.PlayerName === 'ROOM', `full: the quota lifted, the next change is stored (${JSON.stringify(after && after.values)})`);
  t.check(gone !== null, 'full: and the notice goes');
  t.check(log.some((l) => l.includes('the progress is stored again')), 'full: the console says it is stored again');

  // A storage that never answers: given up on after a while and said, so that nothing (the
  // move to a new build) waits for it for ever; once it answers again the next change is stored.
  await page.evaluate(() => {
    window.realTransaction = IDBDatabase.prototype.transaction;
    IDBDatabase.prototype.transaction = function (names, mode) {
      if (mode !== 'readwrite') return window.realTransaction.call(this, names, mode);
      return {objectStore: () => ({put() {}, delete() {}, getAllKeys() { return {}; }})};
    };
  });
  await t.pressWhenShown(page, 'playerNameButton');
  await typeName(page, t, 'MUTE');
  const silent = await t.waitFor(page, noticeShown, undefined, 12000);
  t.check(silent === 'Progress can\'t be saved on this device: the browser\'s storage does not answer',
          `silent: a store that does not answer is said (${silent})`);
  // The changes that came meanwhile go in one more store, given up on in its turn.
  t.check((await t.waitFor(page, () => window.vorlix.stored(), undefined, 20000)) !== null,
          'silent: and no longer holds anything up');
  await page.evaluate(() => { IDBDatabase.prototype.transaction = window.realTransaction; });
  await t.pressWhenShown(page, 'playerNameButton');
  await typeName(page, t, 'BACK');
  const back = await t.waitFor(page, () => {
    const n = document.getElementById('storage-notice');
    return window.vorlix.stored() && (!n || n.hidden);
  }, undefined, 10000);
  const kept = await storedInBrowser(page);
  t.check(back !== null && kept && kept.values && kept.values.PlayerName === 'BACK',
          `silent: answering again, the next change is stored and the notice goes (${JSON.stringify(kept && kept.values)})`);
  await context.close();
}

// A new build's worker takes over while a level is in play: the page goes on with the level,
// and starts again on the new build once the menu is back.
async function newBuildAtTheMenu(browser, url, site, t) {
  const {context} = await newContext(browser, url, t, 'update', seedMirror(mirrorOf(1, {...kSeen, Life: 1, PlayerName: 'UPD'})));
  const page = await context.newPage();
  await page.goto(url);
  await t.waitScene(page, 'Splash', 20000);
  const ready = await poll(page, async () => {
    const registration = await navigator.serviceWorker.ready;
    return !!registration.active && registration.active.state === 'activated';
  }, undefined, 20000);
  await page.reload();
  const controlled = await t.waitFor(page, () => !!navigator.serviceWorker.controller, undefined, 10000);
  t.check(ready !== null && controlled === true, 'update: a service worker controls the page');
  t.check(await t.waitScene(page, 'MainMenu', 20000), 'update: the menu opens');
  await t.sleep(2600);
  await t.pressWhenShown(page, 'OnPlayClick');
  t.check(await t.waitScene(page, 'GamePlay', 8000), 'update: play opens the game');
  await t.sleep(1200);
  await t.pressWhenShown(page, 'buttonPlayIntro', 6000);
  for (let i = 0; i < 5 && (await t.active(page, 'buttonPlayIntro')); i++) {
    await t.sleep(500);
    await t.press(page, 'buttonPlayIntro');
  }
  await t.sleep(1000);
  await page.evaluate(() => { window.sameDocument = true; });

  const next = newBuild(site);
  const taken = await poll(page, async (v) => {
    const registration = await navigator.serviceWorker.getRegistration();
    if (registration) await registration.update().catch(() => {});
    return (await caches.keys()).includes('vorlix-' + v);
  }, next, 30000);
  await t.sleep(3000);
  const stayed = await page.evaluate(() => window.sameDocument === true && window.vorlix.scene() === 'GamePlay');
  t.check(taken !== null && stayed, 'update: a new build\'s worker took over mid-level, and the level goes on');
  await t.shot(page, 'progress-update-1-level-goes-on');

  // The last life lost: two pins fired a moment apart meet in the rim; the game over's menu.
  for (let i = 0; i < 6 && !(await t.active(page, 'gameOver')); i++) {
    await t.fire(page, 'touch');
    await t.sleep(150);
    await t.fire(page, 'touch');
    await t.sleep(1200);
    await t.closeAdIfShown(page);
  }
  // The game over's buttons take presses once its panel has faded in past half.
  await t.waitFor(page, () => window.vorlix.buttons().some((b) => b.name === 'onMainMenuClick'),
                  undefined, 10000);
  await t.pressWhenShown(page, 'onMainMenuClick', 10000);
  const restarted = await t.waitFor(page, () => window.sameDocument === undefined &&
    Array.from(document.childNodes).some((n) => n.nodeType === 8 && n.data.includes('next build')), undefined, 20000);
  t.check(restarted !== null, 'update: back at the menu, the page starts again on the new build');
  const name = await t.waitFor(page, () => window.vorlix.prefs().PlayerName, undefined, 20000);
  t.check(name === 'UPD', `update: with its progress (${name})`);
  await context.close();
}

module.exports = {progressSessions, storeIntoBrowser};
