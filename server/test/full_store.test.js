// A full disk and a full store: the board keeps answering reads, answers writes 503 with the
// reason, and takes writes again once there is room, with no restart.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync, statfsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { startBoard } from './board_fixture.js';

const until = async (what, check) => {
  for (let i = 0; i < 200; ++i) {
    if (await check()) return;
    await sleep(50);
  }
  assert.fail(`still not ${what}`);
};

/** A small tmpfs of the test's own, where the machine lets us mount one (as root). */
function smallDisk(t) {
  const mount = mkdtempSync(join(tmpdir(), 'board-disk-'));
  const made = spawnSync('mount', ['-t', 'tmpfs', '-o', 'size=24m', 'tmpfs', mount], { stdio: 'ignore' });
  if (made.status !== 0) {
    rmSync(mount, { recursive: true, force: true });
    return null;
  }
  t.after(() => {
    spawnSync('umount', ['-l', mount], { stdio: 'ignore' });
    rmSync(mount, { recursive: true, force: true });
  });
  return mount;
}

async function writesAndReads(board, token) {
  const [report, register, top] = await Promise.all([
    board.report(token, 1 + Math.floor(Math.random() * 250)),
    board.call('POST', '/v1/players'),
    board.call('GET', '/v1/boards/level'),
  ]);
  return { report, register, top };
}

test('with the disk full, reads go on, writes answer 503 until there is room again', async (t) => {
  const mount = smallDisk(t);
  if (!mount) {
    t.skip('no tmpfs can be mounted here (not root): the full store below stands in for a full disk');
    return;
  }
  const dir = join(mount, 'data');
  mkdirSync(dir);
  const board = await startBoard({ dir, env: { BOARD_DISK_RESERVE_MB: '8' } });
  t.after(() => board.close());
  const p = await board.register('dsk');
  assert.equal((await board.report(p.token, 40)).status, 200);

  // Fill the disk until less than the reserve is left.
  const { bavail, bsize } = statfsSync(mount);
  const filler = join(mount, 'filler');
  writeFileSync(filler, Buffer.alloc(bavail * bsize - 4 * 1024 * 1024));
  await until('refusing writes', async () => (await board.report(p.token, 40)).status === 503);
  const full = await writesAndReads(board, p.token);
  for (const res of [full.report, full.register]) {
    assert.deepEqual([res.status, res.json], [503, { error: "the board's disk is full" }]);
    assert.equal(res.headers.get('retry-after'), '1');
  }
  assert.equal(full.top.status, 200);
  assert.deepEqual(full.top.json.entries.map((e) => e.best), [40]);
  assert.equal((await board.call('GET', '/v1/players/me', { token: p.token })).json.best, 40);

  rmSync(filler);
  await until('taking writes', async () => (await board.report(p.token, 42)).status === 200);
  const again = await writesAndReads(board, p.token);
  assert.deepEqual([again.report.status, again.register.status], [200, 201]);
  // The same Redis all along: it never got a write that it could not keep.
  for (const pid of board.pids()) process.kill(pid, 0);
});

test('with the store at its memory limit, reads go on, writes answer 503 until there is room', async (t) => {
  const board = await startBoard();
  t.after(() => board.close());
  const p = await board.register('mem');
  assert.equal((await board.report(p.token, 7)).status, 200);
  // The limit set just above what is used, then filled by registrations.
  for (const node of board.nodes()) {
    assert.equal((await node.config('GET', 'maxmemory-policy'))[1], 'noeviction');
    const used = Number((await node.info('memory')).match(/used_memory:(\d+)/)[1]);
    await node.config('SET', 'maxmemory', String(used + 300_000));
  }
  let status = 201;
  for (let i = 0; i < 5000 && status === 201; ++i) {
    const res = await board.call('POST', '/v1/players', { body: { name: 'fill' } });
    status = res.status;
    if (status !== 201) assert.deepEqual(res.json, { error: "the board's store is full" });
  }
  assert.equal(status, 503);
  // The whole store full (under a cluster the registrations filled one master first).
  for (const node of board.nodes()) await node.config('SET', 'maxmemory', '1');
  assert.deepEqual((await board.report(p.token, 9)).json, { error: "the board's store is full" });
  assert.deepEqual((await board.call('GET', '/v1/boards/level')).json.entries.map((e) => e.best), [7]);
  assert.equal((await board.call('GET', '/v1/players/me', { token: p.token })).json.best, 7);
  for (const node of board.nodes()) await node.config('SET', 'maxmemory', '0');
  assert.equal((await board.report(p.token, 9)).json.best, 9);
});
