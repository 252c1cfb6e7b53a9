// The board command as `make board` runs it: its own Redis and the service, one address line.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtempSync, readdirSync, readlinkSync, realpathSync, rmSync } from 'node:fs';
import { setTimeout as sleep } from 'node:timers/promises';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { connect } from 'node:net';
import { once } from 'node:events';
import { fileURLToPath } from 'node:url';

const command = join(dirname(fileURLToPath(import.meta.url)), '../bin/board.js');

async function run(dataDir) {
  const child = spawn(process.execPath, [command], {
    env: { ...process.env, BOARD_DATA: dataDir, BOARD_LOG_LEVEL: 'info' },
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
  return { child, line: url, url: url.slice('board: '.length), redisPort, exited, output: () => out };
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
