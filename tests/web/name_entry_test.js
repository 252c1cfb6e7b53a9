// The name entry in the page, as a phone types into it: text the page's hidden input gets goes
// to the game's name field, which keeps only what the name rule takes. A lone surrogate (half
// of an emoji) never swallows the letter after it, and direction overrides, zero-width spaces
// and emoji never enter the field; what is left is stored as the name.
//   usage: node name_entry_test.js PAGE_FOLDER OUTPUT_FOLDER
'use strict';

const fs = require('fs');
const path = require('path');
const {chromium} = require('playwright-core');
const {check, failed, sleep, waitFor} = require('./checks');
const {serveFolder} = require('./static_server');

const [pageDir, outDir] = process.argv.slice(2);
fs.mkdirSync(outDir, {recursive: true});

const active = (page, name) => page.evaluate((n) => window.vorlix.active(n), name);
const press = (page, name) => page.evaluate((n) => window.vorlix.press(n), name);

// Presses `name` once shown, closing the menu's interstitial first if it comes over it.
async function pressWhenShown(page, name, timeoutMs = 8000) {
  const end = Date.now() + timeoutMs;
  let clear = 0;
  while (Date.now() < end) {
    if (await active(page, 'adCloseButton')) {
      clear = 0;
      await press(page, 'adCloseButton');
    } else if (++clear >= 3 && (await active(page, name)) && (await press(page, name))) {
      return true;
    }
    await sleep(100);
  }
  return false;
}

// What the phone's keyboard puts into the page's input, made in the page itself (a lone
// surrogate would not cross the browser's protocol as it is).
async function typeUnits(page, units) {
  await page.evaluate((codes) => {
    const entry = document.getElementById('text-entry');
    entry.value = String.fromCharCode(...codes);
    entry.dispatchEvent(new InputEvent('input', {bubbles: true}));
  }, units);
  await sleep(200);
}

const fieldText = (page) => page.evaluate(() => window.vorlix.texts('editText').join('|'));

(async () => {
  const {server, url} = await serveFolder(pageDir);
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: ['--no-sandbox', '--enable-unsafe-swiftshader'],
  });
  try {
    const context = await browser.newContext({
      viewport: {width: 412, height: 915}, deviceScaleFactor: 2.625, hasTouch: true, isMobile: true,
    });
    const page = await context.newPage();
    page.on('pageerror', (e) => check(false, `name entry: no error in the page (${e.message})`));
    await page.goto(url);
    check(await waitFor(page, () => window.vorlix && window.vorlix.scene() === 'MainMenu', undefined, 30000) !== null,
          'name entry: the menu opens');
    check(await waitFor(page, () => window.vorlix.active('editText'), undefined, 4000) !== null,
          'name entry: the name entry is shown');
    await sleep(2600);  // the menu's interstitial comes 2 s after the menu
    check(await pressWhenShown(page, 'editText'), 'name entry: the field takes the focus');
    await sleep(200);

    const cases = [
      // [code units typed, the field after them, what it is]
      [[0xd800, 0x61, 0x62], 'AB', 'a lone surrogate keeps the letters after it'],
      [[0x63, 0x202e, 0x200b, 0xd83d, 0xde00], 'ABC', 'an override, a zero-width space and an emoji never enter'],
      [[0x64, 0xdc00], 'ABCD', 'a lone low surrogate leaves nothing'],
    ];
    for (const [units, want, what] of cases) {
      await typeUnits(page, units);
      const shown = await fieldText(page);
      check(shown.includes(want) && !shown.includes('\ufffd'), `name entry: ${what} (${JSON.stringify(shown)})`);
    }
    await page.screenshot({path: path.join(outDir, 'name-entry-rule.png')});
    check(await pressWhenShown(page, 'nameDoneBtn'), 'name entry: Done is shown for the name that is left');
    const name = await waitFor(page, () => window.vorlix.prefs().PlayerName, undefined, 4000);
    check(name === 'ABCD', `name entry: that name is stored (${JSON.stringify(name)})`);
    await context.close();
  } catch (e) {
    check(false, `name entry: the run ends without an error (${e.stack || e})`);
  } finally {
    await browser.close();
    server.close();
  }
  process.exit(failed() ? 1 : 0);
})();
