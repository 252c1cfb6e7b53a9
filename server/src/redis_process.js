// A Redis server of the service's own: loopback only, on a free port, with its append-only
// file in a data folder, so a restart on the same folder keeps everything; or, for the rate
// counters, one with nothing on disk at all.
import { spawn, spawnSync } from 'node:child_process';
import { createServer, connect } from 'node:net';
import { mkdirSync } from 'node:fs';
import { once } from 'node:events';
import { setTimeout as sleep } from 'node:timers/promises';

/** A port that was free a moment ago on 127.0.0.1. */
export async function freePort() {
  const server = createServer();
  server.listen(0, '127.0.0.1');
  await once(server, 'listening');
  const { port } = server.address();
  server.close();
  await once(server, 'close');
  return port;
}

function answersPing(port) {
  return new Promise((resolve) => {
    const socket = connect({ host: '127.0.0.1', port });
    let text = '';
    socket.setTimeout(500, () => socket.destroy());
    socket.on('connect', () => socket.write('PING\r\n'));
    socket.on('data', (chunk) => {
      text += chunk;
      if (text.includes('\r\n')) {
        socket.end();
        resolve(text.startsWith('+PONG'));
      }
    });
    socket.on('error', () => resolve(false));
    socket.on('close', () => resolve(false));
  });
}

// setpriv (util-linux) gives Redis a parent-death signal: an owner killed with SIGKILL, which
// runs no exit handler, still takes its Redis with it (SIGTERM: Redis syncs its file first).
let deathSignal;
function parentDeathSignal() {
  deathSignal ??= spawnSync('setpriv', ['--pdeathsig', 'TERM', 'true']).status === 0;
  return deathSignal;
}

/**
 * Starts redis-server on `dir` (made if missing). With no `port` a free one is taken, and a
 * port lost to another program in the meantime is tried again with another.
 * @param {object} options
 * @param {boolean} [options.durable] an append-only file synced by `appendFsync` (default);
 *   false: nothing is written to disk
 * @param {string} [options.maxMemory] Redis's maxmemory ("512mb"); a durable Redis refuses
 *   writes beyond it, a volatile one forgets its least recently used keys
 * @param {string[]} [options.extra] more arguments to redis-server
 * @returns {{ port: number, url: string, pid: number, stop: (signal?: string) => Promise<void>,
 *   exited: Promise<number> }}
 */
export async function startRedis({
  dir, port, appendFsync = 'always', durable = true, maxMemory = '', extra = [], timeoutMs = 10_000,
}) {
  mkdirSync(dir, { recursive: true });
  for (let attempt = 0; ; ++attempt) {
    const chosen = port ?? (await freePort());
    const args = [
      '--port', String(chosen),
      '--bind', '127.0.0.1',
      '--protected-mode', 'yes',
      '--dir', dir,
      '--appendonly', durable ? 'yes' : 'no',
      '--appendfsync', appendFsync,
      '--save', '',
      '--daemonize', 'no',
      '--logfile', 'redis.log',
      '--loglevel', 'warning',
      ...(maxMemory
        ? ['--maxmemory', maxMemory, '--maxmemory-policy', durable ? 'noeviction' : 'allkeys-lru']
        : []),
      ...extra,
    ];
    const [file, argv] = parentDeathSignal()
      ? ['setpriv', ['--pdeathsig', 'TERM', 'redis-server', ...args]]
      : ['redis-server', args];
    const child = spawn(
      file,
      argv,
      // A process group of its own: the terminal's Ctrl+C reaches only the owner, which then
      // stops Redis in order. An owner that exits any other way takes Redis with it.
      { cwd: dir, stdio: 'ignore', detached: true },
    );
    const orphanGuard = () => child.kill('SIGTERM');
    process.on('exit', orphanGuard);
    const exited = new Promise((resolve) => {
      child.on('exit', (code, signal) => {
        process.off('exit', orphanGuard);
        if (code === 127) missing = true; // setpriv found no redis-server to run
        resolve(code ?? (signal ? 128 : 1));
      });
      child.on('error', (err) => {
        process.off('exit', orphanGuard);
        missing = err.code === 'ENOENT';
        resolve(127);
      });
    });
    let missing = false;
    let alive = true;
    exited.then(() => (alive = false));
    const deadline = Date.now() + timeoutMs;
    while (alive && Date.now() < deadline && !(await answersPing(chosen))) await sleep(25);
    if (alive && Date.now() < deadline) {
      // SIGTERM: Redis writes and syncs its append-only file, then exits. SIGKILL: a crash.
      const stop = async (signal = 'SIGTERM') => {
        if (!alive) return;
        child.kill(signal);
        await exited;
      };
      return { port: chosen, url: `redis://127.0.0.1:${chosen}`, pid: child.pid, stop, exited };
    }
    child.kill('SIGKILL');
    await exited;
    if (missing) throw new Error('redis-server is not installed (scripts/install-deps.sh --board)');
    if (port !== undefined || attempt >= 4) {
      throw new Error(`redis-server did not start on port ${chosen} (see ${dir}/redis.log)`);
    }
  }
}
