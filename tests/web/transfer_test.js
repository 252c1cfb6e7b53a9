// The web build's progress on a real board (server/bin/board.js, as board_test.js starts it):
// a page plays a level and the board keeps its copy; its leaderboard's "Move to another
// device" shows a code; a page of a fresh browser profile types that code into its "I have a
// code" and becomes the player, with the level of the first page. All through the page's fetch.
'use strict';

const path = require('path');
const {startBoard} = require('./board_test');

const CODE = /^[2-9A-HJ-NP-Z]{4}-[2-9A-HJ-NP-Z]{4}$/;

async function copyOnBoard(boardUrl, token) {
  const res = await fetch(`${boardUrl}/v1/players/me/progress`, {headers: {Authorization: `Bearer ${token}`}});
  return res.json();
}

const profileOf = (page) => page.evaluate(() =>
  JSON.parse(FS.readFile('/persistent/Quorvel/Vorlix/services.json', {encoding: 'utf8'})));

// The menu again (a reload), its interstitial closed, then the leaderboard screen.
async function leaderboard(page, t) {
  await page.reload();
  t.check(await t.waitScene(page, 'MainMenu', 20000), 'transfer: the menu on the next visit');
  await t.sleep(2600);
  await t.closeAdIfShown(page);
  await t.pressWhenShown(page, 'OnShowLeaderBoard');
  // The page is made again when the board answers: its buttons are pressed after that.
  await t.waitFor(page, () => {
    const texts = window.vorlix.texts('servicesLeaderboardScreen');
    return texts.length > 0 && !texts.includes('Asking the board...');
  }, undefined, 8000);
  return t.waitActive(page, 'transferMoveButton', 8000);
}

// Presses `name` until `shown` is up (a press on a page that was just made again is lost).
async function pressUntil(page, name, shown, t) {
  for (let i = 0; i < 4; i++) {
    await t.pressWhenShown(page, name);
    if (await t.waitActive(page, shown, 2000)) return true;
  }
  return false;
}

async function transferSession(browser, url, t) {
  const board = await startBoard(new URL(url).origin, path.join(t.outDir, 'transfer-board.log'));
  try {
    const first = await browser.newContext({viewport: {width: 540, height: 960}});
    const a = await first.newPage();
    await a.goto(`${url}?board=${encodeURIComponent(board.url)}`);
    await t.firstSession(a, 'mouse', 'transfer-a');
    const level = (await a.evaluate(() => window.vorlix.prefs())).LEVEL;
    t.check(await leaderboard(a, t), 'transfer: the leaderboard has "Move to another device"');
    const token = (await profileOf(a)).online[board.url].token;
    const copy = await copyOnBoard(board.url, token);
    t.check(copy.progress && copy.progress.LEVEL === level,
            `transfer: the board keeps the page's progress (level ${copy.progress && copy.progress.LEVEL} of ${level})`);
    await pressUntil(a, 'transferMoveButton', 'transferCloseButton', t);
    const code = await t.waitFor(a, () => {
      const texts = window.vorlix.texts('transferScreen');
      return texts.find((s) => /^[2-9A-Z]{4}-[2-9A-Z]{4}$/.test(s));
    }, undefined, 8000);
    t.check(CODE.test(code || ''), `transfer: "Move to another device" shows a code (${code})`);
    await t.shot(a, 'transfer-1-code');

    const second = await browser.newContext({viewport: {width: 540, height: 960}});
    const b = await second.newPage();
    await b.goto(`${url}?board=${encodeURIComponent(board.url)}`);
    await t.firstSession(b, 'mouse', 'transfer-b');
    t.check(await leaderboard(b, t), 'transfer: the second page has its leaderboard');
    t.check(await pressUntil(b, 'transferCodeButton', 'codeTake', t),
            'transfer: "I have a code" shows its keypad');
    await b.keyboard.type((code || '').replace('-', '').toLowerCase());
    await t.sleep(300);
    await t.shot(b, 'transfer-2-typed');
    await t.press(b, 'codeTake');
    const taken = await t.waitFor(b, (lv) => window.vorlix.texts('transferScreen').includes(`Level ${lv}`), level, 8000);
    await t.shot(b, 'transfer-3-taken');
    const profile = await profileOf(b);
    const idA = (await profileOf(a)).online[board.url].id;
    t.check(!!taken && profile.online[board.url].id === idA &&
            Object.keys(profile.online).some((k) => k.includes(' set aside ')),
            'transfer: the second page is the first one\'s player now, its own registration set aside');
    const prefsB = await b.evaluate(() => window.vorlix.prefs());
    t.check(prefsB.LEVEL >= level, `transfer: the second page goes on from level ${prefsB.LEVEL} (${level})`);
    await first.close();
    await second.close();
  } finally {
    await board.stop();
  }
}

module.exports = {transferSession};
