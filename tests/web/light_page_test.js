// What the page costs a phone (Chromium, 412x915 at 2.625, touch): the main thread's share
// while a level plays (no busy wait), one fetch of each file on a first visit (the worker keeps
// what the page fetched), the encodings and cache headers the server sends, a loading screen
// that is never black, and the page's pictures the same as the desktop's.
//   usage: node light_page_test.js PAGE_FOLDER OUTPUT_FOLDER DESKTOP_VORLIX
'use strict';

const {execFileSync} = require('child_process');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const {chromium} = require('playwright-core');
const {check, failed, sleep, waitFor} = require('./checks');
const {serveFolder} = require('./static_server');
const {measure} = require('./play_load');
const {storeIntoBrowser} = require('./progress_test');

const [pageDir, outDir, vorlix] = process.argv.slice(2);
if (!pageDir || !outDir || !vorlix) {
  console.error('usage: node light_page_test.js PAGE_FOLDER OUTPUT_FOLDER DESKTOP_VORLIX');
  process.exit(2);
}
fs.mkdirSync(outDir, {recursive: true});

const PHONE = {viewport: {width: 412, height: 915}, deviceScaleFactor: 2.625, hasTouch: true, isMobile: true};

// The build's files as the worker lists them (every one but the page named after its content).
function buildFiles() {
  const worker = fs.readFileSync(path.join(pageDir, 'sw.js'), 'utf8');
  return JSON.parse(/const FILES = (\[[\s\S]*?\]);/.exec(worker)[1]).map((f) => f.name);
}

// Each file in each encoding: the body decodes to the file, with the type and the caching a
// browser needs; the page and its worker are asked again each time, the rest kept for good.
async function servedHeaders(url) {
  const types = {'.html': /^text\/html/, '.js': /javascript/, '.wasm': /^application\/wasm$/,
                 '.data': /^application\/octet-stream$/, '.webmanifest': /^application\/manifest\+json/,
                 '.png': /^image\/png$/};
  const decode = {br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync, none: (b) => b};
  const http = require('http');
  const get = (name, accept) => new Promise((resolve, reject) => {
    http.get(url + name, {headers: accept ? {'Accept-Encoding': accept} : {}}, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks)}));
    }).on('error', reject);
  });
  for (const name of [...buildFiles(), 'sw.js']) {
    const want = fs.readFileSync(path.join(pageDir, name));
    const hashed = name !== 'index.html' && name !== 'sw.js';
    if (hashed) check(/\.[0-9a-f]{10}\.[a-z]+$/.test(name), `served: ${name} is named after its content`);
    for (const [accept, encoding] of [['br, gzip', 'br'], ['gzip', 'gzip'], [null, 'none']]) {
      const r = await get(name, accept);
      const sent = r.headers['content-encoding'] || 'none';
      const same = r.status === 200 && sent === encoding && decode[encoding](r.body).equals(want);
      const cache = r.headers['cache-control'];
      const type = r.headers['content-type'] || '';
      check(same && cache === (hashed ? 'public, max-age=31536000, immutable' : 'no-cache') &&
            types[path.extname(name)].test(type) && /Accept-Encoding/i.test(r.headers.vary || ''),
            `served: ${name} for ${accept || 'no encoding'}: ${r.status}, ${sent}, ${type}, ${cache}`);
    }
  }
  check((await get('%2e%2e/%2e%2e/etc/passwd', 'br')).status === 404 && (await get('nothing.js', 'br')).status === 404,
        'served: nothing outside the folder, 404 for a file that is not there');
}

// A first visit on a phone: each file crosses the network once (the worker takes the page's
// downloads from the browser's cache), and about as many bytes as the files under brotli.
async function firstVisit(browser) {
  const seen = [];
  const {server, url} = await serveFolder(pageDir, {onResponse: (r) => seen.push(r)});
  const context = await browser.newContext(PHONE);
  try {
    const page = await context.newPage();
    await page.goto(url);
    let kept = null;
    for (const end = Date.now() + 30000; !kept && Date.now() < end; await sleep(200)) {
      kept = await page.evaluate(async () => {
        const r = await navigator.serviceWorker.getRegistration();
        if (!r || !r.active || r.active.state !== 'activated') return null;
        const keys = await caches.keys();
        return keys.length === 1 ? (await (await caches.open(keys[0])).keys()).length : null;
      }).catch(() => null);
    }
    const files = buildFiles();
    check(kept === files.length, `first visit: the worker keeps the build's ${files.length} files (${kept})`);
    const counts = {};
    let bytes = 0;
    for (const r of seen) {
      const name = r.path.replace(/^\//, '') || 'index.html';
      counts[name] = (counts[name] || 0) + 1;
      bytes += Number(r.headers['content-length'] || 0);
    }
    // The page itself (4 KB) is the one file fetched twice: Chromium does not hand a
    // navigation's response to a later fetch from its cache.
    const twice = Object.entries(counts).filter(([name, n]) => n > (name === 'index.html' ? 2 : 1));
    check(twice.length === 0 && files.every((f) => counts[f] >= 1),
          `first visit: each file fetched once (${JSON.stringify(counts)})`);
    const brotli = [...files, 'sw.js'].reduce((sum, f) => sum + fs.statSync(path.join(pageDir, f + '.br')).size, 0);
    check(bytes <= 1.15 * brotli, `first visit: ${(bytes / 1024).toFixed(0)} KB over the wire, the files are ${(brotli / 1024).toFixed(0)} KB under brotli`);
  } finally {
    await context.close();
    server.close();
  }
}

// The page while its code and data are still on their way: the loading screen in the game's
// colours with its bar, never black; then the splash, and no loading screen left over it.
async function loadingScreen(browser) {
  const {server, url} = await serveFolder(pageDir);
  const context = await browser.newContext(PHONE);
  let release;
  const held = new Promise((r) => { release = r; });
  await context.route(/\.data$/, async (route) => {
    await held;
    await route.continue();
  });
  try {
    const page = await context.newPage();
    await page.goto(url);
    await sleep(1500);
    const png = await page.screenshot({path: path.join(outDir, 'light-1-loading.png')});
    const look = await page.evaluate(async (b64) => {
      const img = new Image();
      img.src = 'data:image/png;base64,' + b64;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = img.width;
      c.height = img.height;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      const px = g.getImageData(0, 0, c.width, c.height).data;
      let dark = 0;
      for (let i = 0; i < px.length; i += 4) if (px[i] + px[i + 1] + px[i + 2] < 60) dark++;
      const at = (x, y) => Array.from(g.getImageData(x, y, 1, 1).data.slice(0, 3));
      const bar = document.getElementById('loading-bar');
      return {dark: dark / (px.length / 4), corner: at(5, 5), shown: !!document.getElementById('loading'),
              bar: bar ? new DOMMatrix(getComputedStyle(bar).transform).a : -1};
    }, png.toString('base64'));
    check(look.shown && look.corner.join() === '238,241,244' && look.dark < 0.05,
          `loading: the manifest's background, not black (corner ${look.corner}, ${(look.dark * 100).toFixed(1)} % dark)`);
    check(look.bar > 0 && look.bar < 1, `loading: the bar shows the code received and the data not yet (${look.bar.toFixed(2)})`);
    release();
    check((await waitFor(page, () => window.vorlix && window.vorlix.scene() === 'Splash', undefined, 30000)) !== null,
          'loading: the splash follows');
    check((await waitFor(page, () => !document.getElementById('loading'), undefined, 3000)) !== null,
          'loading: and the loading screen is gone from over it');
  } finally {
    release();
    await context.close();
    server.close();
  }
}

// Level 1 in play on the phone, a pin a second: the game's own frames take a small part of
// the time, and the main thread is mostly idle (a wait inside the frame was a busy loop, 80 %
// and more; WebGL's picture on SwiftShader keeps it about half busy; the 2D canvas at about
// 10 to 15 %, with room here for a loaded machine).
async function playShare(browser) {
  const {server, url} = await serveFolder(pageDir);
  const context = await browser.newContext(PHONE);
  try {
    const page = await context.newPage();
    await page.goto(url);
    const press = async (name) => {
      await waitFor(page, (n) => window.vorlix.active(n) && !window.vorlix.active('adCloseButton'), name, 15000);
      return page.evaluate((n) => window.vorlix.press(n), name);
    };
    await waitFor(page, () => window.vorlix && window.vorlix.scene() === 'MainMenu', undefined, 30000);
    await press('editText');
    await page.keyboard.type('cpu');
    await press('nameDoneBtn');
    await sleep(2600);
    while (await page.evaluate(() => window.vorlix.active('adCloseButton'))) {
      await page.evaluate(() => window.vorlix.press('adCloseButton'));
      await sleep(200);
    }
    await press('OnPlayClick');
    await waitFor(page, () => window.vorlix.scene() === 'GamePlay', undefined, 8000);
    await sleep(1200);
    await press('buttonPlayIntro');
    await sleep(1000);
    const m = await measure(browser, page, 6, async (ms) => {
      for (let t = 0; t < ms; t += 1000) {
        await page.touchscreen.tap(206, 915 * 0.69);
        await sleep(1000);
      }
    });
    const gameShare = (m.frames * m.frameMs) / 1000 / m.seconds;
    check(m.frames > 20 && gameShare < 0.2,
          `play: the game's frames take ${(gameShare * 100).toFixed(1)} % of the time (${m.frames} frames, ${m.frameMs.toFixed(2)} ms each)`);
    check(m.mainShare < 0.3, `play: the main thread is busy ${(m.mainShare * 100).toFixed(0)} % of the time ` +
          `(renderer ${(m.rendererShare * 100).toFixed(0)} %, GPU process ${(m.gpuShare * 100).toFixed(0)} % of a core)`);
  } finally {
    await context.close();
    server.close();
  }
}

// Pixels of two PNGs that differ, outside the boxes of `skip` ([{x, y, w, h}]), compared in
// the page: {differ, size}, or {size} alone when their sizes differ.
function differingPixels(page, one, two, skip) {
  return page.evaluate(async ([one, two, skip]) => {
    const load = async (b64) => {
      const img = new Image();
      img.src = 'data:image/png;base64,' + b64;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = img.width;
      c.height = img.height;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      return g.getImageData(0, 0, c.width, c.height);
    };
    const [a, b] = [await load(one), await load(two)];
    if (a.width !== b.width || a.height !== b.height) return {size: `${a.width}x${a.height} / ${b.width}x${b.height}`};
    let differ = 0;
    for (let i = 0; i < a.data.length; i += 4) {
      const x = (i / 4) % a.width, y = Math.floor(i / 4 / a.width);
      if (skip.some((k) => x >= k.x && x < k.x + k.w && y >= k.y && y < k.y + k.h)) continue;
      if (a.data[i] !== b.data[i] || a.data[i + 1] !== b.data[i + 1] || a.data[i + 2] !== b.data[i + 2]) differ++;
    }
    return {differ, size: `${a.width}x${a.height}`};
  }, [one.toString('base64'), two.toString('base64'), skip]);
}

function sameCheck(diff, what) {
  check(diff.differ === 0, `pictures: ${what}, ${diff.size}, ` +
        `${diff.differ === undefined ? 'sizes differ' : diff.differ + ' pixels differ'} from the desktop's`);
}

// The desktop's headless run of the same start at 540x960: its picture at `at` seconds.
function desktopPicture(name, at, prefsFile) {
  const file = path.join(outDir, name);
  const args = ['--headless', '--size', '540x960', '--seed', '1', '--seconds', String(at + 0.1),
                '--screenshot', `${at}:${file}`];
  if (prefsFile) args.push('--prefs', prefsFile);
  execFileSync(vorlix, args, {stdio: 'ignore'});
  return fs.readFileSync(file);
}

// The menu at 540x960, drawn by the page and by the desktop's headless run of the same start:
// the same pixels (the page's fonts are cut to what the game draws; the same glyphs, hinting
// and layout). First the name entry, through the presenter the page chooses and through the
// other one; its field's placeholder pulses, so the field's box is left out (the two runs do
// not take their pictures at the same instant of the pulse). Then, a name stored, the menu
// with the name's row and its symbols (characters the fonts' cut must keep).
async function samePictures(browser) {
  const entry = desktopPicture('light-2-desktop-menu.png', 7.5);
  for (const pictures of ['canvas', 'webgl']) {
    const {server, url} = await serveFolder(pageDir);
    const page = await browser.newPage({viewport: {width: 540, height: 960}, deviceScaleFactor: 1});
    try {
      await page.goto(`${url}?pictures=${pictures}`);
      await waitFor(page, () => window.vorlix && window.vorlix.scene() === 'MainMenu', undefined, 30000);
      await sleep(1500);
      const web = await page.screenshot({path: path.join(outDir, `light-3-web-menu-${pictures}.png`)});
      sameCheck(await differingPixels(page, entry, web, [{x: 50, y: 340, w: 440, h: 100}]),
                `the menu's name entry through ${pictures}`);
    } finally {
      await page.close();
      server.close();
    }
  }

  const {server, url} = await serveFolder(pageDir);
  const page = await browser.newPage({viewport: {width: 540, height: 960}, deviceScaleFactor: 1});
  try {
    // The same store on both sides: a name, as the name entry leaves it.
    const text = JSON.stringify({format: 1, values: {IsFirstTime: 1, Life: 3, PlayerName: 'ZOÉ'}});
    const store = path.join(outDir, 'light-named-prefs.json');
    fs.writeFileSync(store, text);
    // Put in from a page of the site that is not the game's (a running game would save its
    // own values over it), with no quick copy in localStorage to win over it.
    await page.goto(url + 'sw.js');
    const written = await storeIntoBrowser(page, text);
    await page.evaluate(() => localStorage.clear());
    check(written, 'pictures: a store with a name is in the browser\'s storage');
    await page.goto(url);
    await waitFor(page, () => window.vorlix && window.vorlix.scene() === 'MainMenu', undefined, 30000);
    await sleep(1500);
    const web = await page.screenshot({path: path.join(outDir, 'light-5-web-named-menu.png')});
    const desktop = desktopPicture('light-4-desktop-named-menu.png', 7.5, store);
    // The title and the play button pulse; the rest stands still.
    sameCheck(await differingPixels(page, desktop, web, [{x: 0, y: 80, w: 540, h: 130}, {x: 40, y: 440, w: 460, h: 120}]),
              'the menu with a name stored (its name row with the symbol and the accent)');
  } finally {
    await page.close();
    server.close();
  }
}

(async () => {
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: ['--no-sandbox', '--enable-unsafe-swiftshader'],
  });
  try {
    const which = process.env.VORLIX_LIGHT_TEST || 'served,first,loading,play,pictures';
    if (which.includes('served')) {
      const {server, url} = await serveFolder(pageDir);
      try {
        await servedHeaders(url);
      } finally {
        server.close();
      }
    }
    if (which.includes('first')) await firstVisit(browser);
    if (which.includes('loading')) await loadingScreen(browser);
    if (which.includes('play')) await playShare(browser);
    if (which.includes('pictures')) await samePictures(browser);
  } catch (e) {
    check(false, `the run ends without an error (${e.stack || e})`);
  } finally {
    await browser.close();
  }
  console.log(failed() ? `light-page-test: ${failed()} checks failed` : 'light-page-test: every check passed');
  process.exit(failed() ? 1 : 0);
})();
