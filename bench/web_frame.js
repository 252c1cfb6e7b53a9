// The web build in Chromium while it plays: the page at WxH CSS pixels and pixel ratio R
// (VORLIX_WEB_VIEW=WxH, VORLIX_WEB_SCALE=R; 540x960 at 1 by default, the desktop benchmark's
// size) plays level 1, a pin fired each second, for SECONDS; prints as JSON the mean time
// spent inside the game's frame (the wasm's share of each browser frame), the main thread's
// busy share, and the CPU of the tab's renderer and of the GPU process (tests/web/play_load.js);
// then the same stretch with the CPU slowed 4 times, as the share of frames that came within
// 20 ms of the one before ("within20"); and the first frame's time from the start of the
// page, cold (nothing cached) at 1.6 Mbps down, 150 ms round trip and 4 times slower CPU,
// and warm (the service worker's copy, the same CPU).
// With BARE_DIR, the bare SDL2 page (bench/bare/bare_web.cpp, built with the same emscripten
// and SDL2) is measured the same way in the same browser, at the same size, as "floor".
// VORLIX_WEB_QUERY is added to the page's address (`?pictures=webgl`: the other presenter).
//   usage: node web_frame.js PAGE_FOLDER [SECONDS]
'use strict';

const {chromium} = require('playwright-core');
const {serveFolder} = require('../tests/web/static_server');
const {measure} = require('../tests/web/play_load');

const root = process.argv[2] || 'build/web';
const seconds = Number(process.argv[3] || 10);
const query = process.env.VORLIX_WEB_QUERY || '';
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const [w, h] = (process.env.VORLIX_WEB_VIEW || '540x960').split('x').map(Number);
const scale = Number(process.env.VORLIX_WEB_SCALE || 1);
const phone = scale !== 1;
const profile = {viewport: {width: w, height: h}, deviceScaleFactor: scale, hasTouch: phone, isMobile: phone};

// The share of animation frames within 20 ms of the one before, over `ms`, the CPU slowed
// 4 times; `during` plays meanwhile.
async function framesWithin20(page, ms, during) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', {rate: 4});
  await page.evaluate(() => {
    window.benchGaps = [];
    let last = 0;
    const tick = (t) => {
      if (last) window.benchGaps.push(t - last);
      last = t;
      if (!window.benchGapsDone) requestAnimationFrame(tick);
    };
    window.benchGapsDone = false;
    requestAnimationFrame(tick);
  });
  await during(ms);
  const gaps = await page.evaluate(() => {
    window.benchGapsDone = true;
    return window.benchGaps;
  });
  await cdp.send('Emulation.setCPUThrottlingRate', {rate: 1});
  await cdp.detach();
  return gaps.length ? gaps.filter((g) => g <= 20).length / gaps.length : null;
}

async function intoLevel(page) {
  const until = async (fn, arg, ms = 20000) => page.waitForFunction(fn, arg, {timeout: ms, polling: 50});
  const press = async (name) => {
    await until((n) => window.vorlix.active(n) && !window.vorlix.active('adCloseButton'), name);
    await page.evaluate((n) => window.vorlix.press(n), name);
  };
  await until(() => window.vorlix && window.vorlix.scene() === 'MainMenu', undefined, 60000);
  await press('editText');
  await page.keyboard.type('bench');
  await press('nameDoneBtn');
  await sleep(2600);
  while (await page.evaluate(() => window.vorlix.active('adCloseButton'))) {
    await page.evaluate(() => window.vorlix.press('adCloseButton'));
    await sleep(200);
  }
  await press('OnPlayClick');
  await until(() => window.vorlix.scene() === 'GamePlay');
  await sleep(1200);
  await press('buttonPlayIntro');
  await sleep(1000);
}

async function game(browser, url) {
  const context = await browser.newContext(profile);
  const page = await context.newPage();
  await page.goto(url + query);
  await intoLevel(page);
  const tap = () => (phone ? page.touchscreen.tap(w / 2, h * 0.69) : page.mouse.click(w / 2, h * 0.69));
  const play = async (ms) => {
    for (let t = 0; t < ms; t += 1000) {
      await tap();
      await sleep(1000);
    }
  };
  const result = await measure(browser, page, seconds, play);
  result.within20 = await framesWithin20(page, seconds * 1000, play);
  await context.close();
  return result;
}

async function floor(browser, url) {
  const context = await browser.newContext(profile);
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.bareFrames > 30, undefined, {timeout: 30000, polling: 100});
  const result = await measure(browser, page, seconds, (ms) => sleep(ms));
  result.within20 = await framesWithin20(page, seconds * 1000, (ms) => sleep(ms));
  await context.close();
  return result;
}

// Milliseconds from the page's start to the game's first frame: cold on a slow network and
// CPU, then warm from the worker's copy.
async function firstFrame(browser, url) {
  const context = await browser.newContext(profile);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', {
    offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8,
  });
  await cdp.send('Emulation.setCPUThrottlingRate', {rate: 4});
  const first = async () => {
    await page.waitForFunction(() => window.vorlix && window.vorlix.firstFrameMs, undefined, {timeout: 120000, polling: 100});
    return page.evaluate(() => window.vorlix.firstFrameMs);
  };
  await page.goto(url + query);
  const cold = await first();
  // The worker installs once the game has started; the next visit is served from its copy.
  for (const end = Date.now() + 120000; Date.now() < end; await sleep(200)) {
    const active = await page.evaluate(async () => {
      const r = await navigator.serviceWorker.getRegistration();
      return !!(r && r.active && r.active.state === 'activated');
    }).catch(() => false);
    if (active) break;
  }
  await sleep(1000);
  await page.reload();
  await first();
  await sleep(1000);
  await page.reload();
  const warm = await first();
  const controlled = await page.evaluate(() => !!navigator.serviceWorker.controller);
  await context.close();
  return {coldMs: cold, warmMs: warm, warmFromWorker: controlled};
}

(async () => {
  const {server, url} = await serveFolder(root);
  const bare = process.env.BARE_DIR ? await serveFolder(process.env.BARE_DIR) : null;
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: ['--no-sandbox', '--enable-unsafe-swiftshader'],
  });
  const out = {view: `${w}x${h}@${scale}`, game: await game(browser, url)};
  if (bare) out.floor = await floor(browser, bare.url);
  if (!process.env.VORLIX_WEB_NO_START) out.start = await firstFrame(browser, url);
  console.log(JSON.stringify(out));
  await browser.close();
  server.close();
  if (bare) bare.server.close();
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
