// The board command as `make board` runs it: its own Redis and the service, one address line.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, readlinkSync, realpathSync, rmSync } from 'node:fs';
import { setTimeout as sleep } from 'node:timers/promises';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { connect } from 'node:net';
import { once } from 'node:events';
import { fileURLToPath } from 'node:url';
import { freePort } from '../src/redis_process.js';
import { startCluster } from '../src/redis_cluster.js';

const command = join(dirname(fileURLToPath(import.meta.url)), '../bin/board.js');

async function run(dataDir, env = {}) {
  const child = spawn(process.execPath, [command], {
    env: { ...process.env, BOARD_DATA: dataDir, BOARD_LOG_LEVEL: 'info', ...env },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let out = '';
  let err = '';
  child.stderr.on('data', (c) => (err += c));
  const exited = once(child, 'exit');
  const url = await new Promise((resolve, reject) => {
    child.stdout.on('data', (c) => {
      out += c;
      const line = out.split('\n').find((l) => l.startsWith('board: '));
      if (line) resolve(line);
    });
    exited.then(() => reject(new Error(`the board exited early: ${err}`)));
  });
  const redisPort = Number(/redis on 127\.0\.0\.1:(\d+)/.exec(err)?.[1]);
  return { child, line: url, url: url.slice('board: '.length), redisPort, exited, output: () => out, errors: () => err };
}

const answers = (port) =>
  new Promise((resolve) => {
    const s = connect({ host: '127.0.0.1', port });
    s.on('connect', () => (s.destroy(), resolve(true)));
    s.on('error', () => resolve(false));
  });

test('the board command prints its address, stops both processes on SIGTERM, and keeps the data', async (t) => {
  const dir = mkdtempSync(join(tmpdir(), 'board-command-'));
  t.after(() => rmSync(dir, { recursive: true, force: true }));

  const first = await run(dir);
  assert.match(first.line, /^board: http:\/\/127\.0\.0\.1:\d+$/);
  assert.ok(first.redisPort > 0);
  const reg = await (await fetch(`${first.url}/v1/players`, { method: 'POST' })).json();
  const res = await fetch(`${first.url}/v1/boards/level`, {
    method: 'POST',
    headers: { authorization: `Bearer ${reg.token}`, 'content-type': 'application/json' },
    body: JSON.stringify({ best: 221 }),
  });
  assert.equal(res.status, 200);

  first.child.kill('SIGTERM');
  const [code] = await first.exited;
  assert.equal(code, 0);
  assert.equal(first.output(), `${first.line}\n`); // standard output holds only the address
  assert.equal(await answers(first.redisPort), false, 'Redis outlived the board');

  const second = await run(dir);
  t.after(() => second.child.kill('SIGTERM'));
  const top = await (await fetch(`${second.url}/v1/boards/level`)).json();
  assert.deepEqual(top.entries.map((e) => e.best), [221]);
  second.child.kill('SIGINT');
  assert.equal((await second.exited)[0], 0);
});

// The processes working in folder `dir` (Redis rewrites its command line, not its folder).
const processesIn = (dir) =>
  readdirSync('/proc')
    .filter((d) => /^\d+$/.test(d))
    .filter((d) => {
      try {
        return readlinkSync(`/proc/${d}/cwd`) === dir;
      } catch {
        return false; // gone meanwhile, or not ours to look at
      }
    });

test('a stop while the board is still starting leaves no Redis behind', async (t) => {
  const dir = realpathSync(mkdtempSync(join(tmpdir(), 'board-early-')));
  t.after(() => rmSync(dir, { recursive: true, force: true }));
  const child = spawn(process.execPath, [command], {
    env: { ...process.env, BOARD_DATA: dir },
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  let printed = '';
  child.stdout.on('data', (c) => (printed += c));
  const exited = once(child, 'exit');
  // Stop it as soon as its Redis has started, before the service answers.
  for (let i = 0; i < 5000 && processesIn(dir).length === 0; ++i) await sleep(2);
  assert.notDeepEqual(processesIn(dir), [], 'no Redis started');
  child.kill('SIGTERM');
  await exited;
  assert.equal(printed, '', 'the board was already up: the stop came too late to test anything');
  let left = processesIn(dir);
  for (let i = 0; i < 100 && left.length; ++i) {
    await sleep(20); // a SIGTERM'd Redis takes a moment to go
    left = processesIn(dir);
  }
  assert.deepEqual(left, [], 'a Redis outlived the board');
});

const until = async (what, check) => {
  for (let i = 0; i < 300; ++i) {
    if (await check()) return;
    await sleep(50);
  }
  assert.fail(`still not ${what}`);
};
const health = async (url) => (await fetch(`${url}/v1/health`).catch(() => ({ status: 0 }))).status;

test('one board per data folder; a board killed outright takes its Redis with it; the port is kept', async (t) => {
  const dir = realpathSync(mkdtempSync(join(tmpdir(), 'board-lock-')));
  t.after(() => rmSync(dir, { recursive: true, force: true }));
  const first = await run(dir);
  t.after(() => first.child.kill('SIGKILL'));
  const reg = await (await fetch(`${first.url}/v1/players`, { method: 'POST' })).json();

  const second = spawn(process.execPath, [command], { env: { ...process.env, BOARD_DATA: dir }, stdio: ['ignore', 'ignore', 'pipe'] });
  let said = '';
  second.stderr.on('data', (c) => (said += c));
  assert.equal((await once(second, 'exit'))[0], 1);
  assert.match(said, new RegExp(`another board \\(process ${first.child.pid}\\) runs on the data folder`));

  first.child.kill('SIGKILL');
  await first.exited;
  await until('without a Redis in the folder', () => processesIn(dir).length === 0);

  // A Redis left working in the folder by a board that could not stop it is stopped first.
  const stray = spawn('redis-server', ['--port', String(await freePort()), '--appendonly', 'yes', '--dir', dir],
    { cwd: dir, stdio: 'ignore' });
  const strayExit = once(stray, 'exit');
  await until('with the stray Redis', () => processesIn(dir).length === 1);
  const third = await run(dir);
  t.after(() => third.child.kill('SIGKILL'));
  assert.equal((await strayExit)[1], null); // stopped in order, not killed
  assert.match(third.errors(), /stopping redis-server \d+, left running in/);
  assert.equal(third.url, first.url, 'the port was not kept');
  const me = await fetch(`${third.url}/v1/players/me`, { headers: { authorization: `Bearer ${reg.token}` } });
  assert.equal(me.status, 200);
  third.child.kill('SIGTERM');
  assert.equal((await third.exited)[0], 0);
});

test('a Redis that dies is started again, and the board answers again without a restart', async (t) => {
  const dir = realpathSync(mkdtempSync(join(tmpdir(), 'board-again-')));
  t.after(() => rmSync(dir, { recursive: true, force: true }));
  const board = await run(dir, { BOARD_PORT: '0' });
  t.after(() => board.child.kill('SIGTERM'));
  const reg = await (await fetch(`${board.url}/v1/players`, { method: 'POST' })).json();
  const lock = JSON.parse(readFileSync(join(dir, 'board.lock'), 'utf8'));
  assert.equal(lock.pid, board.child.pid);
  const [redisPid] = processesIn(dir).map(Number);
  assert.ok(lock.redis.includes(redisPid));
  process.kill(redisPid, 'SIGKILL');
  await until('answering again', async () => (await health(board.url)) === 200);
  const me = await fetch(`${board.url}/v1/players/me`, { headers: { authorization: `Bearer ${reg.token}` } });
  assert.equal(me.status, 200);
  assert.match(board.errors(), /exited with \d+; starting it again/);
  assert.notDeepEqual(processesIn(dir).map(Number), [redisPid]);
});

test('several workers share the port; an IPv6 host is printed in brackets', async (t) => {
  const dir = realpathSync(mkdtempSync(join(tmpdir(), 'board-workers-')));
  t.after(() => rmSync(dir, { recursive: true, force: true }));
  const board = await run(dir, { BOARD_WORKERS: '3', BOARD_HOST: '::1' });
  t.after(() => board.child.kill('SIGKILL'));
  assert.match(board.line, /^board: http:\/\/\[::1\]:\d+$/);
  const workers = readdirSync('/proc').filter((d) => {
    try {
      return readFileSync(`/proc/${d}/stat`, 'latin1').split(') ')[1].split(' ')[1] === String(board.child.pid) &&
        readFileSync(`/proc/${d}/cmdline`, 'latin1').includes('board.js');
    } catch {
      return false;
    }
  });
  assert.equal(workers.length, 3);
  const answers = await Promise.all(Array.from({ length: 20 }, () => health(board.url)));
  assert.deepEqual(new Set(answers), new Set([200]));
  board.child.kill('SIGTERM');
  assert.equal((await board.exited)[0], 0);
  await until('without workers', () => workers.every((w) => { try { readFileSync(`/proc/${w}/stat`); return false; } catch { return true; } }));
  await until('without a Redis', () => processesIn(dir).length === 0);
});

test('on a Redis Cluster named by BOARD_REDIS_CLUSTER the command runs no Redis of its own', async (t) => {
  const dir = realpathSync(mkdtempSync(join(tmpdir(), 'board-cluster-')));
  t.after(() => rmSync(dir, { recursive: true, force: true }));
  const cluster = await startCluster({ dir: join(dir, 'cluster') });
  t.after(() => cluster.stop());
  const nodes = cluster.nodes.map((n) => `${n.host}:${n.port}`).join(',');
  const board = await run(join(dir, 'unused'), { BOARD_REDIS_CLUSTER: nodes, BOARD_WORKERS: '2', BOARD_PORT: '0' });
  t.after(() => board.child.kill('SIGKILL'));
  const players = await Promise.all(['one', 'two', 'six'].map(async (name) =>
    (await fetch(`${board.url}/v1/players`, { method: 'POST', headers: { 'content-type': 'application/json' },
      body: JSON.stringify({ name }) })).json()));
  for (const [i, p] of players.entries()) {
    const res = await fetch(`${board.url}/v1/boards/level`, {
      method: 'POST',
      headers: { authorization: `Bearer ${p.token}`, 'content-type': 'application/json' },
      body: JSON.stringify({ best: 10 + i }),
    });
    assert.equal(res.status, 200);
  }
  const top = await (await fetch(`${board.url}/v1/boards/level`)).json();
  assert.deepEqual(top.entries.map((e) => `${e.name}:${e.best}`), ['SIX:12', 'TWO:11', 'ONE:10']);
  assert.deepEqual(processesIn(join(dir, 'unused')), []);
  board.child.kill('SIGTERM');
  assert.equal((await board.exited)[0], 0);
});
