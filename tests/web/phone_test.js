// The page on phones, as a player holds them: the bands around the 9:16 game take the
// colours of its edges (no black bars) and the game keeps clear of the safe-area insets; every
// button is at least a thumb (48 CSS pixels) on the phones tried; sideways in a tab the game
// waits under "Turn your phone upright" while a desktop browser plays on; the screen is kept
// on while a level is played and let go on pause; the sound goes through an AudioWorklet where
// the browser has one and through SDL's sound where it has none; the share sheet's copy says
// what the browser's clipboard did. Screenshots in the output folder (phone-*.png).
//   usage: node phone_test.js PAGE_FOLDER OUTPUT_FOLDER
'use strict';

const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const {chromium} = require('playwright-core');
const {check, failed, sleep, waitFor} = require('./checks');
const {serveFolder} = require('./static_server');

const [pageDir, outDir] = process.argv.slice(2);
if (!pageDir || !outDir) {
  console.error('usage: node phone_test.js PAGE_FOLDER OUTPUT_FOLDER');
  process.exit(2);
}
fs.mkdirSync(outDir, {recursive: true});

const active = (page, name) => page.evaluate((n) => window.vorlix.active(n), name);
const press = (page, name) => page.evaluate((n) => window.vorlix.press(n), name);
const frames = (page) => page.evaluate(() => window.vorlix.frameStats().frames || 0);

// An 8-bit RGB or RGBA PNG (what the browser's screenshots are) as {width, height, at(x, y)}.
function decodePng(buffer) {
  let at = 8, width = 0, height = 0, channels = 0;
  const data = [];
  while (at < buffer.length) {
    const length = buffer.readUInt32BE(at);
    const type = buffer.toString('ascii', at + 4, at + 8);
    const body = buffer.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      channels = {2: 3, 6: 4}[body[9]];
      if (body[8] !== 8 || !channels) throw new Error('not an 8-bit RGB(A) PNG');
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? pixels[y * stride + x - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      pixels[y * stride + x] = v & 255;
    }
  }
  return {
    width, height,
    at(x, y) {
      const i = Math.round(y) * stride + Math.round(x) * channels;
      return [pixels[i], pixels[i + 1], pixels[i + 2]];
    },
  };
}
const near = (a, b) => Math.abs(a[0] - b[0]) + Math.abs(a[1] - b[1]) + Math.abs(a[2] - b[2]) <= 6;
const hex = (c) => '#' + c.map((v) => v.toString(16).padStart(2, '0')).join('');

async function picture(page, name) {
  const png = await page.screenshot({path: path.join(outDir, `${name}.png`)});
  return decodePng(png);
}

// The menu of a player who has a name, with its panels in and its interstitial closed.
async function openMenu(page, url) {
  await page.goto(url);
  await waitFor(page, () => window.vorlix && window.vorlix.scene() === 'MainMenu', undefined, 20000);
  if (await waitFor(page, () => window.vorlix.active('editText'), undefined, 3000)) {
    await press(page, 'editText');
    await sleep(100);
    await page.keyboard.type('abc');
    await sleep(200);
    await waitFor(page, () => window.vorlix.press('nameDoneBtn'), undefined, 6000);
    await waitFor(page, () => window.vorlix.prefs().PlayerName, undefined, 4000);
  }
  await closeCards(page, 3500);
  await waitFor(page, () => window.vorlix.active('OnPlayClick'), undefined, 6000);
  await sleep(1600);
}

// Lets an interstitial come (for up to `waitMs`) and closes it once its close button works.
async function closeCards(page, waitMs) {
  const end = Date.now() + waitMs;
  while (Date.now() < end) {
    if (await active(page, 'adCloseButton')) {
      await sleep(2200);
      await press(page, 'adCloseButton');
      await sleep(300);
      return;
    }
    await sleep(100);
  }
}

const phones = [
  {name: '360x640', width: 360, height: 640, scale: 3},
  {name: '412x915', width: 412, height: 915, scale: 2.625},
  {name: '820x1180', width: 820, height: 1180, scale: 2},
];

async function newPhone(browser, url, viewport, scale, init) {
  const context = await browser.newContext({
    viewport, deviceScaleFactor: scale, hasTouch: true, isMobile: true,
  });
  await context.route((u) => !u.href.startsWith(url), (route) => route.abort());
  if (init) await context.addInitScript(init);
  const page = await context.newPage();
  page.on('console', (m) => fs.appendFileSync(path.join(outDir, 'phone-test-console.log'), m.text() + '\n'));
  page.on('pageerror', (e) => check(false, `no error in the page (${e.message})`));
  return {context, page};
}

// The bands of a tall phone have the colours of the game's edges; a phone with insets keeps
// the game inside them and paints them too.
async function bands(browser, url) {
  const {context, page} = await newPhone(browser, url, {width: 412, height: 915}, 2.625);
  await openMenu(page, url);
  const banner = await active(page, 'adBanner');
  let pic = await picture(page, 'phone-bands-412x915');
  const s = pic.width / 412;
  const gameTop = (915 - 412 * 16 / 9) / 2;  // CSS px of each band
  const top = pic.at(206 * s, gameTop / 2 * s), bottom = pic.at(206 * s, (915 - gameTop / 2) * s);
  const topEdge = pic.at(206 * s, (gameTop + 3) * s), bottomEdge = pic.at(206 * s, (915 - gameTop - 3) * s);
  check(near(top, topEdge), `the top band takes the colour of the game's top edge${banner ? ' (the banner)' : ''} (${hex(top)} beside ${hex(topEdge)})`);
  check(near(bottom, bottomEdge), `the bottom band takes the colour of the game's bottom edge (${hex(bottom)} beside ${hex(bottomEdge)})`);
  check(!near(bottom, [0, 0, 0]), `the bottom band is not black (${hex(bottom)})`);

  // A camera hole above and a home bar below, as env(safe-area-inset-*) gives them.
  await page.evaluate(() => {
    const root = document.documentElement.style;
    root.setProperty('--vorlix-safe-top', '48px');
    root.setProperty('--vorlix-safe-bottom', '34px');
    window.dispatchEvent(new Event('resize'));
  });
  await sleep(800);
  const box = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return {top: r.top, bottom: r.bottom};
  });
  check(box.top === 48 && box.bottom === 915 - 34, `the game keeps clear of the insets (canvas ${box.top} to ${box.bottom})`);
  const buttons = await page.evaluate(() => window.vorlix.buttons());
  const inside = buttons.every((b) => b.y >= 48 - 0.5 && b.y + b.h <= 915 - 34 + 0.5);
  check(buttons.length > 0 && inside, `every button lies inside the safe area (${buttons.length} buttons)`);
  pic = await picture(page, 'phone-insets-412x915');
  const hole = pic.at(206 * s, 20 * s), bar = pic.at(206 * s, 900 * s);
  const edge = pic.at(206 * s, 915 - 34 - 3 > 0 ? (915 - 34 - 3) * s : 0);
  check(!near(hole, [0, 0, 0]) && !near(bar, [0, 0, 0]) && near(bar, edge),
        `the insets are painted in the bands' colours (${hex(hole)} above, ${hex(bar)} below)`);
  await context.close();
}

// Every button is a thumb's size on each phone: the menu (with its banner), the exit panel
// and the name entry.
async function thumbs(browser, url) {
  for (const p of phones) {
    const {context, page} = await newPhone(browser, url, {width: p.width, height: p.height}, p.scale);
    await openMenu(page, url);
    const screens = {menu: await page.evaluate(() => window.vorlix.buttons())};
    await page.evaluate(() => Module.ccall('vorlix_back', null, [], []));
    await sleep(700);
    screens['exit panel'] = await page.evaluate(() => window.vorlix.buttons());
    await press(page, 'OnexitMenuNOClick');
    await closeCards(page, 3000);  // the back key asked for an interstitial
    await sleep(500);
    await waitFor(page, () => window.vorlix.press('playerNameButton'), undefined, 4000);
    await sleep(1000);
    screens['name entry'] = await page.evaluate(() => window.vorlix.buttons());
    await picture(page, `phone-thumbs-${p.name}`);
    for (const [screen, list] of Object.entries(screens)) {
      const small = list.filter((b) => b.w < 48 || b.h < 48)
          .map((b) => `${b.name} ${b.w.toFixed(0)}x${b.h.toFixed(0)}`);
      check(list.length > 0 && small.length === 0,
            `${p.name}, ${screen}: every button is 48 CSS px or more each way (${list.length} buttons${small.length ? '; ' + small.join(', ') : ''})`);
    }
    await context.close();
  }
}

// Sideways in a tab the game waits under the overlay; upright it plays on. A desktop
// browser in a wide window plays on letterboxed.
async function sideways(browser, url) {
  const {context, page} = await newPhone(browser, url, {width: 412, height: 915}, 2.625);
  await openMenu(page, url);
  check(!(await page.evaluate(() => window.vorlix.sideways())), 'upright: no overlay');
  await page.setViewportSize({width: 915, height: 412});
  await sleep(500);
  const shown = await page.evaluate(() => {
    const o = document.getElementById('upright');
    return !o.hidden && getComputedStyle(o).display !== 'none' && o.textContent.includes('Turn your phone upright');
  });
  check(shown, 'sideways: "Turn your phone upright" over the game');
  const before = await frames(page);
  await sleep(600);
  check((await frames(page)) === before, 'sideways: the game stands still');
  await picture(page, 'phone-sideways');
  await page.setViewportSize({width: 412, height: 915});
  await sleep(500);
  const after = await frames(page);
  await sleep(400);
  check(!(await page.evaluate(() => window.vorlix.sideways())) && (await frames(page)) > after,
        'upright again: the overlay goes and the game plays on');
  await context.close();

  const desk = await browser.newContext({viewport: {width: 1280, height: 800}});
  await desk.route((u) => !u.href.startsWith(url), (route) => route.abort());
  const dpage = await desk.newPage();
  await dpage.goto(url);
  await waitFor(dpage, () => window.vorlix && window.vorlix.scene() !== '', undefined, 20000);
  await sleep(500);
  const dBefore = await frames(dpage);
  await sleep(500);
  check(!(await dpage.evaluate(() => window.vorlix.sideways())) && (await frames(dpage)) > dBefore,
        'a desktop browser in a wide window plays on letterboxed');
  await desk.close();
}

// The screen is kept on while a level is played: asked for once the intro is gone, let go
// when the page is hidden, asked for again when it is back.
async function wakeLock(browser, url) {
  const record = () => {
    window.vorlixLocks = [];
    Object.defineProperty(navigator, 'wakeLock', {
      configurable: true,
      value: {
        request: (type) => {
          window.vorlixLocks.push('request ' + type);
          const sentinel = new EventTarget();
          sentinel.release = () => {
            window.vorlixLocks.push('release');
            return Promise.resolve();
          };
          return Promise.resolve(sentinel);
        },
      },
    });
  };
  const {context, page} = await newPhone(browser, url, {width: 412, height: 915}, 2.625, record);
  await openMenu(page, url);
  const locks = () => page.evaluate(() => window.vorlixLocks.join(', '));
  check((await locks()) === '', 'the menu keeps no lock');
  await waitFor(page, () => window.vorlix.press('OnPlayClick'), undefined, 4000);
  await waitFor(page, () => window.vorlix.scene() === 'GamePlay', undefined, 6000);
  await sleep(1500);
  check((await locks()) === '', 'the intro keeps no lock');
  for (let i = 0; i < 10 && (await active(page, 'buttonPlayIntro')); i++) {
    await press(page, 'buttonPlayIntro');
    await sleep(500);
  }
  await waitFor(page, () => window.vorlix.screenKeptOn(), undefined, 5000);
  check((await locks()) === 'request screen', `a level in play keeps the screen on (${await locks()})`);
  await page.evaluate(() => Module.ccall('vorlix_page_hidden', null, ['number'], [1]));
  await sleep(200);
  check((await locks()) === 'request screen, release', `hidden, the lock is let go (${await locks()})`);
  await page.evaluate(() => Module.ccall('vorlix_page_hidden', null, ['number'], [0]));
  await waitFor(page, () => window.vorlixLocks.length >= 3, undefined, 3000);
  check((await locks()) === 'request screen, release, request screen', `shown again, it is asked for again (${await locks()})`);
  await context.close();
}

// The sound goes through the game's AudioWorklet where the browser has one, running once the
// page was touched; without one SDL's sound plays.
async function sound(browser, url) {
  for (const worklet of [true, false]) {
    const hide = () => { delete window.AudioWorkletNode; };
    const {context, page} = await newPhone(browser, url, {width: 412, height: 915}, 2.625, worklet ? null : hide);
    await page.goto(url);
    await waitFor(page, () => window.vorlix && window.vorlix.scene() !== '', undefined, 20000);
    await sleep(500);
    await page.touchscreen.tap(200, 400);
    await sleep(800);
    const state = await page.evaluate(() => {
      const own = Module.vorlixSound;
      const ctx = window.vorlixSoundContext();
      return {
        worklet: !!(own && own.node && own.node instanceof AudioWorkletNode),
        sdl: !!(Module.SDL2 && Module.SDL2.audioContext),
        running: !!ctx && ctx.state === 'running',
        posted: own ? own.posted : 0,
      };
    });
    if (worklet) {
      await sleep(500);
      const later = await page.evaluate(() => Module.vorlixSound ? Module.vorlixSound.posted : 0);
      check(state.worklet && !state.sdl && state.running && later > state.posted,
            `with an AudioWorklet the sound goes through it, running after a touch (${JSON.stringify(state)})`);
    } else {
      check(!state.worklet && state.sdl && state.running,
            `without one SDL's sound plays (${JSON.stringify(state)})`);
    }
    await context.close();
  }
}

// The in-game share sheet of a desktop browser says what its copy did, once the browser's
// clipboard has answered: taken, or refused.
async function clipboard(browser, url) {
  for (const taken of [true, false]) {
    const context = await browser.newContext({viewport: {width: 1280, height: 800}});
    await context.route((u) => !u.href.startsWith(url), (route) => route.abort());
    if (taken) await context.grantPermissions(['clipboard-read', 'clipboard-write'], {origin: url});
    else {
      await context.addInitScript(() => {
        navigator.clipboard.writeText = () => Promise.reject(new Error('not allowed here'));
      });
    }
    const page = await context.newPage();
    await openMenu(page, url);
    await waitFor(page, () => window.vorlix.press('shareClick'), undefined, 4000);
    const sheet = await waitFor(page, () => window.vorlix.active('shareCopyTextButton'), undefined, 6000);
    await page.evaluate(() => window.vorlix.press('shareCopyTextButton'));
    const want = taken ? 'The text is on the clipboard.' : 'The browser refused the clipboard: the text is not copied.';
    const said = await waitFor(page, (w) => window.vorlix.texts('shareSheet').includes(w), want, 4000);
    await picture(page, `phone-clipboard-${taken ? 'taken' : 'refused'}`);
    check(sheet && said, `the share sheet's copy says what it did: "${want}"`);
    await context.close();
  }
}

(async () => {
  const {server, url} = await serveFolder(pageDir);
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--autoplay-policy=user-gesture-required'],
  });
  try {
    const which = process.env.VORLIX_PHONE_TEST || 'bands,thumbs,sideways,wakelock,sound,clipboard';
    if (which.includes('bands')) await bands(browser, url);
    if (which.includes('thumbs')) await thumbs(browser, url);
    if (which.includes('sideways')) await sideways(browser, url);
    if (which.includes('wakelock')) await wakeLock(browser, url);
    if (which.includes('sound')) await sound(browser, url);
    if (which.includes('clipboard')) await clipboard(browser, url);
  } catch (e) {
    check(false, `the run ends without an error (${e.stack || e})`);
  } finally {
    await browser.close();
    server.close();
  }
  console.log(failed() ? `phone-test: ${failed()} checks failed` : 'phone-test: every check passed');
  process.exit(failed() ? 1 : 0);
})();
