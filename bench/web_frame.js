// The web build in Chromium while it plays: the page at WxH CSS pixels and pixel ratio R
// (VORLIX_WEB_VIEW=WxH, VORLIX_WEB_SCALE=R; 540x960 at 1 by default, the desktop benchmark's
// size) plays level 1, a pin fired each second, for SECONDS; prints as JSON the mean time
// spent inside the game's frame (the wasm's share of each browser frame), the main thread's
// busy share, and the CPU of the tab's renderer and of the GPU process (tests/web/play_load.js).
// VORLIX_WEB_QUERY is added to the page's address (`?pictures=webgl`: the other presenter).
// With BARE_DIR, the bare SDL2 page (bench/bare built for the web) is measured the same way in
// the same browser, at the same size, and given beside it as "floor".
//   usage: node web_frame.js PAGE_FOLDER [SECONDS]
'use strict';

const {chromium} = require('playwright-core');
const {serveFolder} = require('../tests/web/static_server');
const {measure} = require('../tests/web/play_load');

const root = process.argv[2] || 'build/web';
const seconds = Number(process.argv[3] || 10);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const [w, h] = (process.env.VORLIX_WEB_VIEW || '540x960').split('x').map(Number);
const scale = Number(process.env.VORLIX_WEB_SCALE || 1);
const phone = scale !== 1;

async function newPage(browser) {
  return browser.newPage({viewport: {width: w, height: h}, deviceScaleFactor: scale,
                          hasTouch: phone, isMobile: phone});
}

async function game(browser, url) {
  const page = await newPage(browser);
  await page.goto(url + (process.env.VORLIX_WEB_QUERY || ''));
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
  const tap = () => (phone ? page.touchscreen.tap(w / 2, h * 0.69) : page.mouse.click(w / 2, h * 0.69));
  const result = await measure(browser, page, seconds, async (ms) => {
    for (let t = 0; t < ms; t += 1000) {
      await tap();
      await sleep(1000);
    }
  });
  await page.close();
  return result;
}

async function floor(browser, url) {
  const page = await newPage(browser);
  await page.goto(url);
  await page.waitForFunction(() => window.bareFrames > 30, undefined, {timeout: 30000, polling: 100});
  const result = await measure(browser, page, seconds, (ms) => sleep(ms));
  await page.close();
  return result;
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
  console.log(JSON.stringify(out));
  await browser.close();
  server.close();
  if (bare) bare.server.close();
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
