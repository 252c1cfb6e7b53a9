// The web build as a phone's app, in Debian's Chromium on a phone (touch, 412x915 at 2.625,
// no browser bars: the page as the installed app shows it): the manifest and its icons, the
// service worker's offline copy and its replacement by a new build, the phone's share sheet
// (and the in-game one where the browser cannot share files), the back button, the page
// going to the background, the fullscreen asked by a tap, and the wait for the phone upright.
// The page is served from a copy of the build, so that a new build can be made of it.
'use strict';

const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const {serveFolder} = require('./static_server');

// `t`: the runner's helpers (check, sleep, waitFor, waitScene, waitActive, active, press,
// pressWhenShown, closeAdIfShown, fire, shot, outDir).
async function phoneApp(browser, pageDir, t) {
  const site = path.join(t.outDir, 'app-site');
  fs.rmSync(site, {recursive: true, force: true});
  fs.cpSync(pageDir, site, {recursive: true});
  const {server, url} = await serveFolder(site);
  try {
    await manifestAndIcons(url, t);
    await installedApp(browser, url, site, t);
  } finally {
    server.close();
  }
}

// Waits until fn() (run in the page, and awaited there) is truthy; its value, or null after
// the timeout. For the page's asynchronous answers (caches, the service worker).
async function poll(page, fn, arg, timeoutMs) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await page.evaluate(fn, arg).catch(() => null);
    if (value || Date.now() > end) return value || null;
    await new Promise((r) => setTimeout(r, 100));
  }
}

// A PNG's width and height, from its header; null for anything else.
function pngSize(bytes) {
  const signature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  if (bytes.length < 24 || !bytes.subarray(0, 8).equals(signature)) return null;
  return {w: bytes.readUInt32BE(16), h: bytes.readUInt32BE(20)};
}

// The manifest's address, as the page links it (its name carries its content's hash).
async function manifestAddress(url) {
  const page = await (await fetch(url)).text();
  const link = /<link rel="manifest" href="([^"]+)"/.exec(page);
  return new URL(link ? link[1] : 'manifest.webmanifest', url).href;
}

async function manifestAndIcons(url, t) {
  t.manifestUrl = await manifestAddress(url);
  const response = await fetch(t.manifestUrl);
  let manifest = null;
  try {
    manifest = JSON.parse(await response.text());
  } catch (e) {
    manifest = null;
  }
  if (!t.check(response.ok && manifest !== null, 'app: the manifest parses')) return;
  t.check(/manifest\+json/.test(response.headers.get('content-type') || ''), 'app: the manifest is served as one');
  t.check(manifest.name === 'Vorlix' && manifest.short_name === 'Vorlix', `app: its names (${manifest.name}, ${manifest.short_name})`);
  t.check(manifest.display === 'standalone' && manifest.orientation === 'portrait',
          `app: standalone and upright (${manifest.display}, ${manifest.orientation})`);
  t.check(new URL(manifest.start_url, t.manifestUrl).href === url, `app: it starts at the page (${manifest.start_url})`);
  t.check(/^#[0-9A-Fa-f]{6}$/.test(manifest.background_color) && /^#[0-9A-Fa-f]{6}$/.test(manifest.theme_color),
          `app: background and theme colours (${manifest.background_color}, ${manifest.theme_color})`);
  const wanted = [['192x192', 'any'], ['512x512', 'any'], ['192x192', 'maskable'], ['512x512', 'maskable']];
  for (const [sizes, purpose] of wanted) {
    const icon = (manifest.icons || []).find((i) => i.sizes === sizes && (i.purpose || 'any').split(' ').includes(purpose));
    if (!t.check(!!icon && icon.type === 'image/png', `app: a ${purpose} icon of ${sizes}`)) continue;
    const file = await fetch(new URL(icon.src, t.manifestUrl));
    const size = file.ok ? pngSize(Buffer.from(await file.arrayBuffer())) : null;
    t.check(size !== null && `${size.w}x${size.h}` === sizes,
            `app: ${icon.src} is a PNG of ${sizes} (${size ? `${size.w}x${size.h}` : 'none'})`);
  }
  t.manifest = manifest;
}

// The colour of one CSS pixel of the page, as '#RRGGBB'.
async function pixelAt(page, x, y) {
  const png = await page.screenshot({clip: {x, y, width: 1, height: 1}, scale: 'css'});
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = c.height = 1;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const [r, gr, b] = g.getImageData(0, 0, 1, 1).data;
    return '#' + [r, gr, b].map((v) => v.toString(16).padStart(2, '0')).join('').toUpperCase();
  }, png.toString('base64'));
}

// The cached files of the page's offline copy: {cacheName: [file names]}.
function cachedFiles(page) {
  return page.evaluate(async () => {
    const out = {};
    for (const key of await caches.keys()) {
      const cache = await caches.open(key);
      out[key] = (await cache.keys()).map((r) => new URL(r.url).pathname.replace(/^.*\//, ''));
    }
    return out;
  });
}

// The time the store file (prefs.json, in the persistent folder's database) was last stored
// into IndexedDB (IDBFS keeps one record a path); null when there is none.
function storedAt(page) {
  return page.evaluate(async () => {
    const kept = (await indexedDB.databases()).find((d) => d.name.startsWith('/persistent'));
    if (!kept) return null;
    const db = await new Promise((resolve) => {
      const open = indexedDB.open(kept.name);
      open.onsuccess = () => resolve(open.result);
      open.onerror = () => resolve(null);
    });
    if (!db) return null;
    try {
      const store = db.transaction('FILE_DATA').objectStore('FILE_DATA');
      const keys = await new Promise((resolve) => {
        const q = store.getAllKeys();
        q.onsuccess = () => resolve(q.result);
        q.onerror = () => resolve([]);
      });
      const key = keys.find((k) => String(k).endsWith('/prefs.json'));
      if (key === undefined) return null;
      const record = await new Promise((resolve) => {
        const q = store.get(key);
        q.onsuccess = () => resolve(q.result);
        q.onerror = () => resolve(null);
      });
      return record ? Number(record.timestamp) : null;
    } catch (e) {
      return null;
    } finally {
      db.close();
    }
  });
}

// The page's visibility as a phone changes it going to the background and back.
function setHidden(page, on) {
  return page.evaluate((hide) => {
    if (hide) {
      Object.defineProperty(document, 'hidden', {configurable: true, get: () => true});
      Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => 'hidden'});
    } else {
      delete document.hidden;
      delete document.visibilityState;
    }
    document.dispatchEvent(new Event('visibilitychange'));
  }, on);
}

// A tap where the menu has no button: between the title and the play button.
async function tapMenu(page) {
  const box = await page.evaluate(() => {
    const w = window.innerWidth, h = window.innerHeight;
    const gw = Math.min(w, h * 9 / 16), gh = gw * 16 / 9;
    return {x: (w - gw) / 2 + gw * 0.06, y: (h - gh) / 2 + gh * 0.97};
  });
  await page.touchscreen.tap(box.x, box.y);
}

async function menuReady(page, t, what) {
  t.check(await t.waitScene(page, 'MainMenu', 20000), `app: ${what}: the menu opens`);
  // The menu's interstitial comes 2 s after it opened.
  await t.sleep(2600);
  await t.closeAdIfShown(page);
  if (await t.active(page, 'editText')) {
    await t.pressWhenShown(page, 'editText');
    await t.sleep(100);
    await page.keyboard.type('app');
    await t.sleep(100);
    await t.pressWhenShown(page, 'nameDoneBtn');
    await t.waitFor(page, () => window.vorlix.prefs().PlayerName === 'APP', undefined, 4000);
  }
  t.check(await t.waitActive(page, 'OnPlayClick', 8000), `app: ${what}: the menu's play is shown`);
}

async function installedApp(browser, url, site, t) {
  const context = await browser.newContext({
    viewport: {width: 412, height: 915}, deviceScaleFactor: 2.625, hasTouch: true, isMobile: true,
  });
  await context.route((u) => !u.href.startsWith(url), (route) => route.abort());
  const page = await context.newPage();
  page.on('console', (m) => { fs.appendFileSync(path.join(t.outDir, 'app-console.log'), m.text() + '\n'); });
  page.on('pageerror', (e) => t.check(false, `app: no error in the page (${e.message})`));
  // A page before the game's, so that leaving the game has somewhere to go back to.
  await page.goto(url + 'icon-192.png');
  await page.goto(url);
  const link = await page.evaluate(() => {
    const l = document.querySelector('link[rel="manifest"]');
    return l ? l.href : null;
  });
  t.check(link === t.manifestUrl, `app: the page links its manifest (${link})`);

  // The splash is drawn on the manifest's background colour (what the phone shows before it).
  t.check(await t.waitScene(page, 'Splash', 20000), 'app: the splash opens');
  await t.sleep(800);
  const splashColour = await pixelAt(page, 20, 300);
  t.check(t.manifest && splashColour === t.manifest.background_color.toUpperCase(),
          `app: the splash's background is the manifest's (${splashColour})`);
  await t.shot(page, 'app-1-splash');

  // One visit: the worker installs and keeps every file; after one reload it serves the page.
  const version = await poll(page, async () => {
    const r = await navigator.serviceWorker.ready;
    return r.active && r.active.state === 'activated' && (await caches.keys()).find((k) => k.startsWith('vorlix-'));
  }, undefined, 20000);
  t.check(!!version, `app: the service worker is active with its cache (${version})`);
  await page.reload();
  const controlled = await t.waitFor(page, () => !!navigator.serviceWorker.controller, undefined, 10000);
  t.check(controlled === true, 'app: a service worker controls the page after one reload');
  const kept = await cachedFiles(page);
  // Every name but the page's carries its content's hash.
  const wanted = ['index.html', 'index.js', 'index.wasm', 'index.data', 'manifest.webmanifest',
                  'icon-192.png', 'icon-512.png', 'icon-maskable-192.png', 'icon-maskable-512.png'];
  const files = kept[version] || [];
  const hashedName = (f) => f === 'index.html' ? f : f.replace(/\.([0-9a-f]{10})(\.[a-z]+)$/, '$2');
  t.check(Object.keys(kept).length === 1 && wanted.every((f) => files.map(hashedName).includes(f)),
          `app: one cache holds every file of the build (${Object.keys(kept).join(', ')}: ${files.length} files)`);

  // A tap on the menu asks for the whole screen (recorded: a test browser's fullscreen is not a phone's).
  await menuReady(page, t, 'after the reload');
  await page.evaluate(() => {
    window.fullscreenAsks = [];
    document.documentElement.requestFullscreen = function (options) {
      window.fullscreenAsks.push(options || {});
      return Promise.resolve();
    };
  });
  await tapMenu(page);
  await t.sleep(300);
  const asks = await page.evaluate(() => window.fullscreenAsks);
  t.check(asks.length === 1 && asks[0].navigationUI === 'hide', `app: a tap on the menu asks for fullscreen (${JSON.stringify(asks)})`);
  await t.shot(page, 'app-2-menu');

  // The phone's share sheet: the menu's share hands the picture and the text to the browser.
  await page.evaluate(() => {
    window.shares = [];
    const record = async (data) => {
      const files = [];
      for (const f of (data && data.files) || []) {
        const head = new Uint8Array(await f.slice(0, 24).arrayBuffer());
        const view = new DataView(head.buffer);
        files.push({name: f.name, type: f.type, size: f.size, w: view.getUint32(16), h: view.getUint32(20)});
      }
      window.shares.push({files, text: data && data.text, title: data && data.title});
    };
    Object.defineProperty(navigator, 'canShare', {configurable: true, value: (d) => !!(d && d.files && d.files.length)});
    Object.defineProperty(navigator, 'share', {configurable: true, value: record});
  });
  await t.pressWhenShown(page, 'shareClick');
  const shares = await t.waitFor(page, () => window.shares.length > 0 && window.shares, undefined, 5000);
  const share = shares && shares[0];
  const file = share && share.files[0];
  t.check(!!share && shares.length === 1 && share.files.length === 1 && file.type === 'image/png',
          `app: the menu's share passes one image/png file (${JSON.stringify(share && share.files)})`);
  t.check(!!file && file.name === 'shared img.png' && file.size > 1000 && file.w > 100 && file.h > 100,
          `app: the file is the screenshot (${file ? `${file.name}, ${file.w}x${file.h}, ${file.size} bytes` : 'none'})`);
  t.check(!!share && /Download the app 'Vorlix' on play store at \n\S+/.test(share.text || ''),
          `app: and the game's text (${JSON.stringify(share && share.text)})`);
  t.check((await t.waitFor(page, () => !window.vorlix.active('shareImage'), undefined, 3000)) !== null,
          'app: the share card goes once the browser\'s sheet has closed');
  t.check(!(await t.active(page, 'shareCloseButton')), 'app: no in-game sheet beside the browser\'s');

  // Where the browser cannot share files: the in-game sheet, with a download and the clipboard.
  await page.evaluate(() => {
    window.copied = [];
    Object.defineProperty(navigator, 'canShare', {configurable: true, value: () => false});
    Object.defineProperty(navigator, 'clipboard', {configurable: true,
      value: {writeText: async (text) => { window.copied.push(text); }}});
  });
  await t.sleep(500);
  await t.pressWhenShown(page, 'shareClick');
  t.check(await t.waitActive(page, 'shareSavePictureButton', 5000), 'app: without file sharing the in-game sheet opens with "Save picture"');
  await t.sleep(400);
  await t.shot(page, 'app-3-share-sheet');
  const download = page.waitForEvent('download', {timeout: 5000}).catch(() => null);
  await t.press(page, 'shareSavePictureButton');
  const saved = await download;
  t.check(saved !== null && saved.suggestedFilename() === 'shared img.png',
          `app: "Save picture" downloads the picture (${saved ? saved.suggestedFilename() : 'none'})`);
  await t.press(page, 'shareCopyTextButton');
  const copied = await t.waitFor(page, () => window.copied.length > 0 && window.copied[0], undefined, 3000);
  t.check(!!copied && copied.includes("Download the app 'Vorlix'"), 'app: "Copy text" puts the text on the clipboard');
  // Back closes the stand-in's screen on top, and the game stays on its menu.
  await page.evaluate(() => history.back());
  t.check((await t.waitFor(page, () => !window.vorlix.active('shareCloseButton'), undefined, 3000)) !== null,
          'app: Back closes the in-game share sheet');
  t.check(!(await t.active(page, 'exitMenu')) && (await t.waitScene(page, 'MainMenu', 1000)), 'app: and the menu stays, without its exit panel');

  // Going to the background: the game pauses, its time stands still, its sound stops and its
  // progress is stored; back, it goes on.
  await t.sleep(1000);
  const before = await storedAt(page);
  const soundBefore = await page.evaluate(() => window.vorlixSoundContext() ? window.vorlixSoundContext().state : 'none');
  await setHidden(page, true);
  const paused = await page.evaluate(() => window.vorlix.paused());
  const framesHidden = (await page.evaluate(() => window.vorlix.frameStats())).frames;
  await t.sleep(1000);
  await t.waitFor(page, () => window.vorlix.stored(), undefined, 5000);
  const framesLater = (await page.evaluate(() => window.vorlix.frameStats())).frames;
  const after = await storedAt(page);
  const soundHidden = await page.evaluate(() => window.vorlixSoundContext() ? window.vorlixSoundContext().state : 'none');
  t.check(paused && framesLater === framesHidden, `app: a hidden page is paused, no frame stepped (${framesHidden} then ${framesLater})`);
  t.check(before !== null && after !== null && after > before, `app: and its store is saved into IndexedDB (${before} then ${after})`);
  t.check(soundBefore === 'running' && soundHidden === 'suspended', `app: and its sound stops (${soundBefore} then ${soundHidden})`);
  await setHidden(page, false);
  const resumed = await t.waitFor(page, (f) => !window.vorlix.paused() && window.vorlix.frameStats().frames > f + 10, framesLater, 3000);
  const soundShown = await page.evaluate(() => window.vorlixSoundContext().state);
  t.check(resumed !== null && soundShown === 'running', `app: shown again it goes on (sound ${soundShown})`);

  // A new build replaces the old copy whole on the next visit.
  const next = newBuild(site);
  await page.goto(url);
  await t.sleep(1500);
  // The browser looks for a new worker on a visit; the test asks as it does, until it comes.
  const taken = await poll(page, async (v) => {
    const registration = await navigator.serviceWorker.getRegistration();
    if (registration) await registration.update().catch(() => {});
    return (await caches.keys()).includes('vorlix-' + v) && !!navigator.serviceWorker.controller;
  }, next, 30000);
  t.check(taken !== null, `app: a new build's worker takes over with its own cache (vorlix-${next})`);
  const marked = await poll(page, () => Array.from(document.childNodes).some((n) => n.nodeType === 8 && n.data.includes('next build')), undefined, 15000);
  t.check(marked !== null, 'app: and the page starts again on the new build\'s files');
  const ownFiles = await page.evaluate(async (v) => {
    const cache = await caches.open('vorlix-' + v);
    const hit = await cache.match('index.html');
    return !!hit && (await hit.text()).includes('next build');
  }, next);
  t.check(ownFiles, 'app: its cache holds the new page, not the old');
  const alone = await poll(page, async (v) => {
    const keys = await caches.keys();
    return keys.length === 1 && keys[0] === 'vorlix-' + v;
  }, next, 30000);
  t.check(alone !== null, `app: and the old build's cache is gone (${JSON.stringify(Object.keys(await cachedFiles(page)))})`);
  await menuReady(page, t, 'the new build');

  // Offline after one visit: the page starts from its cache and reaches the menu (which
  // shows its no-internet panel while offline, as it does on a phone).
  await context.setOffline(true);
  await page.reload();
  await menuReady(page, t, 'offline');
  t.check(await t.active(page, 'internetOk'), 'app: offline, the menu says the internet is out of reach');
  await t.shot(page, 'app-4-offline-menu');
  // And plays offline: into the game while the network is back a moment, then three taps with
  // it off again win level 1.
  await context.setOffline(false);
  await t.sleep(300);
  await t.press(page, 'internetOk');
  await t.waitFor(page, () => !window.vorlix.active('internetOk'), undefined, 3000);
  await t.pressWhenShown(page, 'OnPlayClick');
  t.check(await t.waitScene(page, 'GamePlay', 8000), 'app: play opens the game');
  await context.setOffline(true);
  await t.sleep(1200);
  await t.pressWhenShown(page, 'buttonPlayIntro', 6000);
  for (let i = 0; i < 5 && (await t.active(page, 'buttonPlayIntro')); i++) {
    await t.sleep(500);
    await t.press(page, 'buttonPlayIntro');
  }
  await t.sleep(1000);
  const levelBefore = (await page.evaluate(() => window.vorlix.prefs().LEVEL)) || 1;
  for (let i = 0; i < 3; i++) {
    await t.fire(page, 'touch');
    await t.sleep(1000);
  }
  const level = await t.waitFor(page, (b) => (window.vorlix.prefs().LEVEL || 1) > b && window.vorlix.prefs().LEVEL, levelBefore, 6000);
  t.check(level === levelBefore + 1, `app: offline, three taps win the level (LEVEL ${levelBefore} then ${level})`);
  await t.shot(page, 'app-5-offline-game');
  await context.setOffline(false);

  // Held sideways where the screen is not locked upright: the phone is too low for the
  // upright game, which waits under "Turn your phone upright" and goes on upright again.
  await page.goto(url);
  await menuReady(page, t, 'a new visit');
  await page.setViewportSize({width: 915, height: 412});
  await t.sleep(800);
  const waits = await page.evaluate(() => window.vorlix.sideways() &&
      !document.getElementById('upright').hidden);
  t.check(waits, 'app: held sideways, the game waits under "Turn your phone upright"');
  await t.shot(page, 'app-6-landscape');
  await page.setViewportSize({width: 412, height: 915});
  await t.sleep(800);
  t.check(!(await page.evaluate(() => window.vorlix.sideways())), 'app: upright again, it plays on');

  // The back button on the menu is the game's back key: its exit panel, and the page stays.
  const at = page.url();
  await page.evaluate(() => history.back());
  t.check(await t.waitActive(page, 'exitMenu', 3000), 'app: Back on the menu shows the exit panel');
  await t.sleep(500);
  t.check(page.url() === at && (await t.waitScene(page, 'MainMenu', 1000)), `app: and the page stays (${page.url()})`);
  await t.shot(page, 'app-7-exit-panel');
  await t.press(page, 'OnexitMenuYESClick');
  const left = await t.waitFor(page, () => location.pathname.endsWith('icon-192.png'), undefined, 6000).catch(() => null);
  t.check(left !== null, `app: the exit panel's Yes leaves the game (${page.url()})`);
  await context.close();
}

// Makes a new build of the served copy: the page changed, and a worker of a new version that
// lists it. Returns the new version.
function newBuild(site) {
  const html = path.join(site, 'index.html');
  fs.appendFileSync(html, '<!-- next build -->\n');
  // The page's compressed twins, which the server sends in its place, with it.
  const zlib = require('zlib');
  fs.writeFileSync(html + '.br', zlib.brotliCompressSync(fs.readFileSync(html)));
  fs.writeFileSync(html + '.gz', zlib.gzipSync(fs.readFileSync(html)));
  const sum = crypto.createHash('sha256').update(fs.readFileSync(html)).digest('hex');
  const worker = path.join(site, 'sw.js');
  const text = fs.readFileSync(worker, 'utf8');
  const old = /const VERSION = '([0-9a-f]+)';/.exec(text)[1];
  const version = crypto.createHash('sha256').update(old + sum).digest('hex').slice(0, 16);
  fs.writeFileSync(worker, text
    .replace(`const VERSION = '${old}';`, `const VERSION = '${version}';`)
    .replace(/("name": "index\.html", "sha256": ")[0-9a-f]+/, `$1${sum}`));
  fs.writeFileSync(worker + '.br', zlib.brotliCompressSync(fs.readFileSync(worker)));
  fs.writeFileSync(worker + '.gz', zlib.gzipSync(fs.readFileSync(worker)));
  return version;
}

module.exports = {phoneApp, newBuild};
