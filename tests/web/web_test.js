// The web build in Debian's Chromium: a phone (touch, 412x915 at 2.625) plays a first session,
// reloads and finds its name and level kept; a desktop browser clicks the same way, opens a
// link in a new tab and quits to the farewell; a store cut short is set aside and the game
// starts from its defaults; the phone's installed app (app_test.js). Screenshots of each
// screen go to the output folder.
//   usage: node web_test.js PAGE_FOLDER OUTPUT_FOLDER
'use strict';

const fs = require('fs');
const path = require('path');
const {chromium} = require('playwright-core');
const {check, failed, sleep, waitFor} = require('./checks');
const {serveFolder} = require('./static_server');
const {phoneApp} = require('./app_test');
const {boardSession} = require('./board_test');
const {progressSessions, storeIntoBrowser} = require('./progress_test');
const {transferSession} = require('./transfer_test');

const [pageDir, outDir] = process.argv.slice(2);
if (!pageDir || !outDir) {
  console.error('usage: node web_test.js PAGE_FOLDER OUTPUT_FOLDER');
  process.exit(2);
}
fs.mkdirSync(outDir, {recursive: true});

const scene = (page) => page.evaluate(() => window.vorlix.scene());
const prefs = (page) => page.evaluate(() => window.vorlix.prefs());
const active = (page, name) => page.evaluate((n) => window.vorlix.active(n), name);
const press = (page, name) => page.evaluate((n) => window.vorlix.press(n), name);
async function shot(page, name) {
  await page.screenshot({path: path.join(outDir, `${name}.png`)});
}
async function waitScene(page, name, timeoutMs) {
  return (await waitFor(page, (n) => window.vorlix && window.vorlix.scene() === n, name, timeoutMs)) !== null;
}
async function waitActive(page, name, timeoutMs) {
  return (await waitFor(page, (n) => window.vorlix && window.vorlix.active(n), name, timeoutMs)) !== null;
}
// Presses the named object once it is shown; a stand-in interstitial that comes over it
// meanwhile is closed first (its close button takes a press 2 s after it showed).
async function pressWhenShown(page, name, timeoutMs = 8000) {
  const end = Date.now() + timeoutMs;
  let pressed = false;
  let clear = 0;  // polls in a row without an interstitial
  while (!pressed && Date.now() < end) {
    if (await active(page, 'adCloseButton')) {
      clear = 0;
      await press(page, 'adCloseButton');
    } else if (++clear >= 3 && (await active(page, name))) {
      pressed = await press(page, name);
    }
    if (!pressed) await sleep(100);
  }
  return check(pressed, `'${name}' shown and pressed`);
}
async function closeAdIfShown(page) {
  const end = Date.now() + 4000;
  while ((await active(page, 'adCloseButton')) && Date.now() < end) {
    await press(page, 'adCloseButton');
    await sleep(150);
  }
}

// A tap (touch) or a click (mouse) at the middle of the game area, 300 game pixels up from
// its bottom: where the rim's pins do not reach.
async function fire(page, how) {
  const box = await page.evaluate(() => {
    const w = window.innerWidth, h = window.innerHeight;
    const gw = Math.min(w, h * 9 / 16), gh = gw * 16 / 9;
    return {x: w / 2, y: (h - gh) / 2 + gh * (1 - 300 / 960)};
  });
  if (how === 'touch') await page.touchscreen.tap(box.x, box.y);
  else await page.mouse.click(box.x, box.y);
}

// From the start of a fresh page: the splash, the menu at 6 s with the name entry, a name
// typed, play, level 1 won by three shots a second apart. `prefix` names the screenshots.
async function firstSession(page, how, prefix) {
  check(await waitScene(page, 'Splash', 20000), `${prefix}: the splash opens`);
  const splashAt = Date.now();
  await sleep(3000);
  await shot(page, `${prefix}-1-splash`);
  check(await waitScene(page, 'MainMenu', 12000), `${prefix}: the menu opens after the splash`);
  const menuAfter = (Date.now() - splashAt) / 1000;
  check(menuAfter > 5.5 && menuAfter < 8.5, `${prefix}: the menu opens at 6 s (${menuAfter.toFixed(2)} s)`);

  check(await waitActive(page, 'editText', 4000), `${prefix}: the name entry is shown`);
  await shot(page, `${prefix}-2-name-entry`);
  // The menu's interstitial comes 2 s after the menu opened, over the name entry too: it is
  // let come and closed first, so that no press lands on it.
  await sleep(Math.max(0, splashAt + menuAfter * 1000 + 2600 - Date.now()));
  await closeAdIfShown(page);
  await pressWhenShown(page, 'editText');
  await sleep(100);
  await page.keyboard.type('zoé');
  await sleep(100);
  await shot(page, `${prefix}-3-name-typed`);
  await pressWhenShown(page, 'nameDoneBtn');
  const name = await waitFor(page, () => window.vorlix.prefs().PlayerName, undefined, 4000);
  check(name === 'ZOÉ', `${prefix}: the name is stored in capitals (${name})`);

  check(await waitActive(page, 'OnPlayClick', 6000), `${prefix}: the menu's play is shown`);
  // The menu's interstitial comes 2 s after the menu opened.
  await sleep(2500);
  await closeAdIfShown(page);
  await shot(page, `${prefix}-4-menu`);
  await pressWhenShown(page, 'OnPlayClick');
  check(await waitScene(page, 'GamePlay', 6000), `${prefix}: play opens the game`);
  // The intro fades in and uncovers its buttons about a second after the game opened.
  await sleep(1200);
  await pressWhenShown(page, 'buttonPlayIntro', 6000);
  for (let i = 0; i < 5 && (await active(page, 'buttonPlayIntro')); i++) {
    await sleep(500);
    await press(page, 'buttonPlayIntro');
  }
  await sleep(1000);
  await shot(page, `${prefix}-5-game`);
  const before = (await prefs(page)).LEVEL || 1;
  for (let i = 0; i < 3; i++) {
    await fire(page, how);
    await sleep(1000);
    if (i === 0) {
      await shot(page, `${prefix}-6-first-pin`);
      const sound = await page.evaluate(() => window.vorlixSoundContext() ? window.vorlixSoundContext().state : 'none');
      check(sound === 'running', `${prefix}: the sound plays once the page was touched (${sound})`);
    }
  }
  const level = await waitFor(page, (b) => (window.vorlix.prefs().LEVEL || 1) > b && window.vorlix.prefs().LEVEL, before, 6000);
  check(level === 2, `${prefix}: three ${how === 'touch' ? 'taps' : 'clicks'} win level 1 (LEVEL ${level})`);
  await sleep(700);
  await shot(page, `${prefix}-7-level-won`);
  await waitFor(page, () => window.vorlix.stored(), undefined, 5000);
}

// Nothing leaves the machine: a request elsewhere than the page's server is noted in the
// returned list and cut.
async function keepLocal(context, url) {
  const outside = [];
  await context.route((u) => !u.href.startsWith(url), (route) => {
    outside.push(route.request().url());
    route.abort();
  });
  return outside;
}

async function phone(browser, url) {
  const context = await browser.newContext({
    viewport: {width: 412, height: 915}, deviceScaleFactor: 2.625, hasTouch: true, isMobile: true,
  });
  await keepLocal(context, url);
  const page = await context.newPage();
  page.on('console', (m) => { fs.appendFileSync(path.join(outDir, 'phone-console.log'), m.text() + '\n'); });
  page.on('pageerror', (e) => check(false, `phone: no error in the page (${e.message})`));
  await page.goto(url);

  // The page fills the phone's screen, drawn at its pixel ratio, and does not scroll.
  await waitScene(page, 'Splash', 20000);
  const look = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    return {w: r.width, h: r.height, cw: c.width, ch: c.height, dpr: window.devicePixelRatio,
            sw: document.documentElement.scrollWidth, sh: document.documentElement.scrollHeight,
            coarse: matchMedia('(pointer: coarse)').matches, touch: getComputedStyle(c).touchAction,
            select: getComputedStyle(document.body).userSelect || getComputedStyle(document.body).webkitUserSelect};
  });
  check(look.w === 412 && look.h === 915, `phone: the canvas fills the screen (${look.w}x${look.h})`);
  check(Math.abs(look.cw - 412 * 2.625) <= 2 && Math.abs(look.ch - 915 * 2.625) <= 2,
        `phone: drawn at the device's pixel ratio (${look.cw}x${look.ch} at ${look.dpr})`);
  check(look.sw <= 412 && look.sh <= 915, 'phone: nothing scrolls');
  check(look.coarse && look.touch === 'none', 'phone: a coarse pointer, no browser gestures on the canvas');
  check(look.select === 'none', 'phone: no text selection');

  await firstSession(page, 'touch', 'phone');

  await page.reload();
  check(await waitScene(page, 'Splash', 20000), 'phone: the splash after the reload');
  check(await waitScene(page, 'MainMenu', 12000), 'phone: the menu after the reload');
  await sleep(1500);
  const kept = await prefs(page);
  check(kept.PlayerName === 'ZOÉ' && kept.LEVEL === 2, `phone: the name and level are kept (${kept.PlayerName}, ${kept.LEVEL})`);
  check(!(await active(page, 'editText')), 'phone: no name entry once a name is stored');
  await sleep(1200);
  await closeAdIfShown(page);
  await shot(page, 'phone-8-menu-after-reload');

  // Turned sideways: the canvas follows the screen, the game's area letterboxed in it.
  await page.setViewportSize({width: 915, height: 412});
  const turned = await waitFor(page, () => {
    const c = document.getElementById('canvas');
    return Math.abs(c.width - 915 * 2.625) <= 2 && Math.abs(c.height - 412 * 2.625) <= 2 && [c.width, c.height];
  }, undefined, 3000);
  check(turned !== null, `phone: turned sideways, the canvas follows (${turned})`);
  await sleep(300);
  await shot(page, 'phone-9-sideways');
  await context.close();
}

async function desktop(browser, url) {
  const context = await browser.newContext({viewport: {width: 1280, height: 800}});
  const outside = await keepLocal(context, url);
  const page = await context.newPage();
  page.on('pageerror', (e) => check(false, `desktop: no error in the page (${e.message})`));
  await page.goto(url);
  await firstSession(page, 'mouse', 'desktop');

  // Back to the menu through the game's exit: Escape is the back key.
  await page.keyboard.press('Escape');
  await sleep(600);
  await shot(page, 'desktop-8-escape');

  // A new visit in a tab of its own, which has no page before the game's to go back to.
  await page.close();
  const visit = await context.newPage();
  visit.on('pageerror', (e) => check(false, `desktop: no error in the page (${e.message})`));
  await secondVisit(context, visit, url, outside);
  await context.close();
}

async function secondVisit(context, page, url, outside) {
  await page.goto(url);
  check(await waitScene(page, 'MainMenu', 20000), 'desktop: the menu after a new visit');
  check(await waitActive(page, 'OnRateClick', 6000), 'desktop: the menu\'s rate is shown');

  // The internet's reach is the browser's: offline, the menu says so.
  await context.setOffline(true);
  check(await waitActive(page, 'internetOk', 3000), 'desktop: offline, the menu shows its no-internet panel');
  await shot(page, 'desktop-9-offline');
  await context.setOffline(false);
  await sleep(300);
  await press(page, 'internetOk');
  check((await waitFor(page, () => !window.vorlix.active('internetOk'), undefined, 3000)) !== null,
        'desktop: back online, the panel goes with its OK');
  await sleep(2600);
  await closeAdIfShown(page);
  const popup = context.waitForEvent('page', {timeout: 5000}).catch(() => null);
  await press(page, 'OnRateClick');
  const opened = await popup;
  await sleep(800);
  check(opened !== null && outside.some((u) => u.startsWith('https://play.google.com/store/apps/details')),
        `desktop: the rate link opens in a new tab (${outside.join(', ') || 'nothing asked for'})`);
  if (opened) await opened.close();
  await sleep(600);

  await page.keyboard.press('Escape');
  check(await waitActive(page, 'OnexitMenuYESClick', 4000), 'desktop: Escape on the menu shows the exit panel');
  await shot(page, 'desktop-10-exit-panel');
  await press(page, 'OnexitMenuYESClick');
  const farewell = await waitFor(page, () => window.vorlix.over && document.getElementById('status').textContent, undefined, 5000);
  check(farewell === 'thanks for playing', `desktop: quit leaves the farewell (${farewell})`);
  await shot(page, 'desktop-11-farewell');
}

// A store the browser kept that cannot be read (cut short, or written by something else) is
// set aside beside itself, and the game starts from its defaults: the name entry again.
async function damagedStore(browser, url) {
  const context = await browser.newContext({viewport: {width: 1280, height: 800}});
  await keepLocal(context, url);
  const page = await context.newPage();
  page.on('console', (m) => { fs.appendFileSync(path.join(outDir, 'damaged-console.log'), m.text() + '\n'); });
  page.on('pageerror', (e) => check(false, `damaged store: no error in the page (${e.message})`));
  await page.goto(url);
  check(await waitScene(page, 'Splash', 20000), 'damaged store: the splash opens');
  const folder = '/persistent/Quorvel/Vorlix';
  // Put in while the game is not running (a page of the site that is not the game's): the
  // game stores what it holds when it goes. Its quick copy in localStorage goes too, as a
  // browser that kept IndexedDB alone would have it.
  await page.goto(url + 'manifest.webmanifest');
  const written = await storeIntoBrowser(page, '{"PlayerName": "ZO');
  await page.evaluate(() => localStorage.clear());
  check(written, 'damaged store: a store cut short is in the browser\'s storage');

  await page.goto(url);
  check(await waitScene(page, 'MainMenu', 20000), 'damaged store: the menu opens all the same');
  check(await waitActive(page, 'editText', 4000), 'damaged store: the name entry is shown (defaults)');
  const names = await page.evaluate((dir) => FS.readdir(dir), folder);
  check(names.some((n) => n.startsWith('prefs.json.unreadable-')),
        `damaged store: the unreadable store is set aside (${names.join(', ')})`);
  await shot(page, 'damaged-1-name-entry');
  await context.close();
}

(async () => {
  const {server, url} = await serveFolder(pageDir);
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: ['--no-sandbox', '--enable-unsafe-swiftshader'],
  });
  try {
    const which = process.env.VORLIX_WEB_TEST || 'phone,desktop,damaged,app,board,progress,transfer';
    if (which.includes('phone')) await phone(browser, url);
    if (which.includes('desktop')) await desktop(browser, url);
    if (which.includes('damaged')) await damagedStore(browser, url);
    if (which.includes('app')) {
      await phoneApp(browser, pageDir, {
        check, sleep, waitFor, waitScene, waitActive, active, press, pressWhenShown, closeAdIfShown,
        fire, shot, outDir,
      });
    }
    if (which.includes('progress')) {
      await progressSessions(browser, url, {
        check, sleep, waitFor, waitScene, waitActive, active, press, pressWhenShown, closeAdIfShown,
        fire, shot, outDir, pageDir, scene, prefs,
      });
    }
    if (which.includes('board')) {
      await boardSession(browser, url, {
        check, sleep, waitFor, waitScene, waitActive, press, pressWhenShown, closeAdIfShown,
        firstSession, shot, outDir, pageDir,
      });
    }
    if (which.includes('transfer')) {
      await transferSession(browser, url, {
        check, sleep, waitFor, waitScene, waitActive, press, pressWhenShown, closeAdIfShown,
        firstSession, shot, outDir,
      });
    }
  } catch (e) {
    check(false, `the run ends without an error (${e.stack || e})`);
  } finally {
    await browser.close();
    server.close();
  }
  console.log(failed() ? `web-test: ${failed()} checks failed` : 'web-test: every check passed');
  process.exit(failed() ? 1 : 0);
})();
