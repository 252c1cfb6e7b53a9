// The web build against a real online board (server/bin/board.js with a Redis of its own on
// loopback, stopped at the end), which lets the test page's origin in: a page given the board
// in its address (?board=URL) plays a level; on its next visit the board lists its player
// with that level, below a player the test put there, and the leaderboard screen shows the
// board's answer. The same board from a page of another origin is refused by the browser:
// the page says it cannot reach it. A bad board in the address leaves the local profile.
'use strict';

const {spawn} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {serveFolder} = require('./static_server');

const boardScript = path.resolve(__dirname, '../../server/bin/board.js');

// Starts a board on a free loopback port that lets `origin` in; resolves to {url, stop}.
function startBoard(origin, logFile) {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'vorlix-web-board-'));
  const log = fs.openSync(logFile, 'w');
  const child = spawn(process.execPath, [boardScript], {
    env: {...process.env, BOARD_DATA: data, BOARD_PORT: '0', BOARD_CORS_ORIGIN: origin,
          BOARD_LOG_LEVEL: 'info'},
    stdio: ['ignore', 'pipe', log],
  });
  const exited = new Promise((resolve) => child.on('exit', resolve));
  const stop = async () => {
    if (child.exitCode === null && child.signalCode === null) child.kill('SIGTERM');
    await exited;
    fs.closeSync(log);
    fs.rmSync(data, {recursive: true, force: true});
  };
  return new Promise((resolve, reject) => {
    let out = '';
    const timer = setTimeout(() => {
      stop().then(() => reject(new Error('the board did not say its address within 20 s')));
    }, 20000);
    child.stdout.on('data', (chunk) => {
      out += chunk;
      const m = out.match(/^board: (http:\/\/127\.0\.0\.1:\d+)$/m);
      if (m) {
        clearTimeout(timer);
        resolve({url: m[1], stop});
      }
    });
    child.on('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`the board exited with ${code} before it started`));
    });
  });
}

async function api(board, method, route, token, body) {
  const headers = {};
  if (token) headers.Authorization = `Bearer ${token}`;
  if (body) headers['Content-Type'] = 'application/json';
  const res = await fetch(board + route, {method, headers, body: body && JSON.stringify(body)});
  return res.json();
}
const boardTop = async (board) => (await api(board, 'GET', '/v1/boards/level?limit=10')).entries;

// `t`: the runner's helpers (check, sleep, waitFor, waitScene, waitActive, press,
// pressWhenShown, closeAdIfShown, firstSession, shot, outDir).
async function boardSession(browser, url, t) {
  const origin = new URL(url).origin;
  const boardLog = path.join(t.outDir, 'board-server.log');
  const board = await startBoard(origin, boardLog);
  const other = await serveFolder(t.pageDir);
  try {
    // Another player, whose best is above what the page will reach.
    const bob = await api(board.url, 'POST', '/v1/players', null, {name: 'BOB'});
    await api(board.url, 'POST', '/v1/boards/level', bob.token, {best: 30});
    await playAgainstBoard(browser, url, board.url, t);
    await refusedOrigin(browser, other.url, board.url, t);
    await badBoardAddress(browser, url, t);
  } finally {
    other.server.close();
    await board.stop();
  }
}

function consoleTo(page, file) {
  page.on('console', (m) => { fs.appendFileSync(file, m.text() + '\n'); });
}

// The first console line holding `text`, once it comes; null after the timeout.
async function waitLine(lines, text, sleep, timeoutMs) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const line = lines.find((l) => l.includes(text));
    if (line || Date.now() > end) return line || null;
    await sleep(100);
  }
}

async function playAgainstBoard(browser, url, boardUrl, t) {
  const context = await browser.newContext({viewport: {width: 1280, height: 800}});
  const page = await context.newPage();
  const consoleFile = path.join(t.outDir, 'board-console.log');
  consoleTo(page, consoleFile);
  page.on('pageerror', (e) => t.check(false, `board: no error in the page (${e.message})`));
  await page.goto(`${url}?board=${encodeURIComponent(boardUrl)}`);
  await t.firstSession(page, 'mouse', 'board');
  const level = (await page.evaluate(() => window.vorlix.prefs())).LevelCount;

  // The next visit is signed in with the registration kept; the menu shown again (its exit
  // question, and Stay) reports the level reached.
  await page.reload();
  t.check(await t.waitScene(page, 'MainMenu', 20000), 'board: the menu on the next visit');
  await t.sleep(2600);
  await t.closeAdIfShown(page);
  await page.keyboard.press('Escape');
  await t.pressWhenShown(page, 'OnexitMenuNOClick');
  const stayedAt = Date.now();
  const end = Date.now() + 10000;
  let top = [];
  while (Date.now() < end) {
    top = await boardTop(boardUrl);
    if (top.some((e) => e.name === 'ZOÉ' && e.best === level)) break;
    await t.sleep(200);
  }
  const listed = top.map((e) => `${e.name}:${e.best}`).join(' ');
  t.check(level >= 2 && listed === `BOB:30 ZOÉ:${level}`,
          `board: the board lists the page's player with its level (${listed}; level ${level})`);

  // The menu shown again brings its interstitial 2 s later (after the click's half second).
  await t.sleep(Math.max(0, stayedAt + 3200 - Date.now()));
  await t.closeAdIfShown(page);
  await t.pressWhenShown(page, 'OnShowLeaderBoard');
  // Once the board answered: BOB is known to the board only.
  const rows = await t.waitFor(page, () => {
    const texts = window.vorlix.texts('servicesLeaderboardScreen');
    return texts.includes('BOB') && texts;
  }, undefined, 8000);
  const bobAt = rows ? rows.indexOf('BOB') : -1;
  t.check(bobAt >= 0 && bobAt < rows.indexOf('ZOÉ  (you)') && !rows.includes('Asking the board...'),
          `board: the leaderboard screen shows the board's answer (${rows ? rows.join(' | ') : 'no answer shown'})`);
  await t.shot(page, 'board-1-leaderboard');

  // Registered once, over both visits; the token only in the profile.
  const profile = await page.evaluate(() =>
    JSON.parse(FS.readFile('/persistent/Quorvel/Vorlix/services.json', {encoding: 'utf8'})));
  const token = profile.online && profile.online[boardUrl] && profile.online[boardUrl].token;
  const registrations = fs.readFileSync(path.join(t.outDir, 'board-server.log'), 'utf8')
    .split('\n').filter((l) => l.includes('"method":"POST","url":"/v1/players"')).length;
  t.check(!!token && registrations === 2, `board: the page registered once (${registrations - 1})`);
  const logs = fs.readFileSync(consoleFile, 'utf8') + fs.readFileSync(path.join(t.outDir, 'board-server.log'), 'utf8');
  t.check(!!token && !logs.includes(token), 'board: the token is in no log');
  await context.close();
}

// The board lets in the test page's origin only: from another, the browser refuses its
// answers, and the page says it cannot reach the board.
async function refusedOrigin(browser, otherUrl, boardUrl, t) {
  const context = await browser.newContext({viewport: {width: 1280, height: 800}});
  const page = await context.newPage();
  const lines = [];
  page.on('console', (m) => lines.push(m.text()));
  await page.goto(`${otherUrl}?board=${encodeURIComponent(boardUrl)}`);
  const said = await waitLine(lines, 'sign-in failed: the board cannot be reached', t.sleep, 20000);
  t.check(said !== null && said.includes("does not take requests from this page's origin"),
          `board: another origin is refused and the page says so (${said})`);
  await context.close();
}

async function badBoardAddress(browser, url, t) {
  const context = await browser.newContext({viewport: {width: 1280, height: 800}});
  const page = await context.newPage();
  const lines = [];
  page.on('console', (m) => lines.push(m.text()));
  await page.goto(`${url}?board=${encodeURIComponent('ftp://127.0.0.1:1')}`);
  const refused = await waitLine(lines, 'page: the board in the page\'s address is not a board address', t.sleep, 20000);
  const standIns = await waitLine(lines, 'platform stand-ins:', t.sleep, 2000);
  t.check(!!refused && refused.includes('the scheme must be http or https') && !!standIns &&
          !standIns.includes('on the board'),
          `board: a bad board in the address is refused, the local profile used (${refused})`);
  await context.close();
}

module.exports = {boardSession, startBoard};
