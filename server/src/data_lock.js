// One board per data folder: a lock file names the owner and its Redis processes. A lock whose
// owner is gone is taken over, and a Redis still working in the folder (its owner was killed
// with no chance to stop it) is stopped first, so that two Redis never write one append-only
// file.
import { openSync, writeSync, closeSync, readFileSync, writeFileSync, renameSync, rmSync,
  readdirSync, readlinkSync, realpathSync, existsSync } from 'node:fs';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

const alive = (pid) => {
  try {
    process.kill(pid, 0);
    return true;
  } catch (err) {
    return err.code === 'EPERM';
  }
};

// Whether process `pid` is a board (and not another program that was given a dead board's id).
const isBoard = (pid) => {
  if (!existsSync('/proc/self')) return true; // no /proc here: take it for one
  try {
    return readFileSync(`/proc/${pid}/cmdline`, 'latin1').includes('board');
  } catch {
    return false;
  }
};

/** The redis-server processes whose working folder is `dir` (Linux: from /proc). */
export function redisIn(dir) {
  let pids = [];
  try {
    pids = readdirSync('/proc').filter((d) => /^\d+$/.test(d));
  } catch {
    return [];
  }
  return pids.map(Number).filter((pid) => {
    try {
      return readlinkSync(`/proc/${pid}/cwd`) === dir &&
        readFileSync(`/proc/${pid}/cmdline`, 'latin1').startsWith('redis-server');
    } catch {
      return false; // gone meanwhile, or not ours to look at
    }
  });
}

async function stopProcess(pid) {
  process.kill(pid, 'SIGTERM');
  for (let i = 0; i < 200 && alive(pid); ++i) await sleep(50);
  if (alive(pid)) process.kill(pid, 'SIGKILL');
  for (let i = 0; i < 100 && alive(pid); ++i) await sleep(20);
}

/**
 * Takes the lock of `dir` for this process.
 * @param {(text: string) => void} say told of a Redis left behind that is stopped
 * @returns {{ update: (redisPids: number[]) => void, release: () => void }}
 */
export async function lockDataDir(dir, say = () => {}) {
  const real = realpathSync(dir);
  const path = join(real, 'board.lock');
  for (let attempt = 0; ; ++attempt) {
    try {
      const fd = openSync(path, 'wx');
      writeSync(fd, JSON.stringify({ pid: process.pid, redis: [] }));
      closeSync(fd);
      break;
    } catch (err) {
      if (err.code !== 'EEXIST' || attempt >= 3) throw err;
    }
    let held = {};
    try {
      held = JSON.parse(readFileSync(path, 'utf8'));
    } catch {
      // half written by an owner that died while writing it: stale
    }
    if (Number.isInteger(held.pid) && held.pid !== process.pid && alive(held.pid) && isBoard(held.pid)) {
      throw new Error(`another board (process ${held.pid}) runs on the data folder ${real}`);
    }
    for (const pid of redisIn(real)) {
      say(`stopping redis-server ${pid}, left running in ${real} by a board that is gone`);
      await stopProcess(pid);
    }
    rmSync(path, { force: true });
  }
  return {
    update(redisPids) {
      writeFileSync(`${path}.new`, JSON.stringify({ pid: process.pid, redis: redisPids }));
      renameSync(`${path}.new`, path);
    },
    release() {
      rmSync(path, { force: true });
    },
  };
}
