// The web build's frame in Chromium: the page at 540x960 (pixel ratio 1, the desktop
// benchmark's size) plays level 1, a pin fired each second, for SECONDS; prints the mean time
// spent inside the game's frame (the wasm's share of each browser frame) as JSON.
//   usage: node web_frame.js PAGE_FOLDER [SECONDS]
'use strict';

const {chromium} = require('playwright-core');
const {serveFolder} = require('../tests/web/static_server');

const root = process.argv[2] || 'build/web';
const seconds = Number(process.argv[3] || 10);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

(async () => {
  const {server, url} = await serveFolder(root);
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: ['--no-sandbox', '--enable-unsafe-swiftshader'],
  });
  // VORLIX_WEB_VIEW=WxH changes the page's size (the game's area follows it).
  const [w, h] = (process.env.VORLIX_WEB_VIEW || '540x960').split('x').map(Number);
  const page = await browser.newPage({viewport: {width: w, height: h}, deviceScaleFactor: 1});
  await page.goto(url);
  const until = async (fn, arg, ms = 20000) => page.waitForFunction(fn, arg, {timeout: ms, polling: 50});
  const press = async (name) => {
    await until((n) => window.vorlix.active(n) && !window.vorlix.active('adCloseButton'), name);
    await page.evaluate((n) => window.vorlix.press(n), name);
  };
  await until(() => window.vorlix && window.vorlix.scene() === 'MainMenu');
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
  const start = await page.evaluate(() => window.vorlix.frameStats());
  for (let t = 0; t < seconds; t++) {
    await page.mouse.click(w / 2, h * 0.69);
    await sleep(1000);
  }
  const end = await page.evaluate(() => window.vorlix.frameStats());
  const frames = end.frames - start.frames;
  console.log(JSON.stringify({frames, meanMs: (end.ms - start.ms) / frames, seconds}));
  await browser.close();
  server.close();
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
