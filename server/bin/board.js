#!/usr/bin/env node
// Runs the board: its own Redis processes (unless BOARD_REDIS_URL or BOARD_REDIS_CLUSTER names
// a store) and BOARD_WORKERS service processes on one port, and prints "board: http://HOST:PORT"
// on a line of its own once all answer. SIGINT or SIGTERM stops everything, also while it is
// still starting; a Redis of our own never outlives this process, even one killed with SIGKILL.
//
// The own Redis processes: the board's, durable, in the data folder; the rate counters', with
// nothing on disk, in its "counters" folder. A Redis that exits on its own is started again.
// The data folder holds a lock (one board per folder) and the port, kept for the next start.
import cluster from 'node:cluster';
import { fileURLToPath } from 'node:url';
import { dirname, join, resolve } from 'node:path';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { once } from 'node:events';
import { setTimeout as sleep } from 'node:timers/promises';
import { readConfig } from '../src/config.js';
import { buildApp } from '../src/app.js';
import { connectRedis, whenReady } from '../src/redis_client.js';
import { superviseRedis } from '../src/redis_supervisor.js';
import { lockDataDir } from '../src/data_lock.js';
import { watchDisk } from '../src/disk_watch.js';
import { fillNames } from '../src/board_scripts.js';
import { fitConnections } from '../src/open_files.js';

const here = dirname(fileURLToPath(import.meta.url));
const say = (text) => process.stderr.write(`board: ${text}\n`);
const urlOf = (host, port) => `http://${host.includes(':') ? `[${host}]` : host}:${port}`;

/** The service in this process; returns its fastify app, listening. */
async function serve(config, { diskDir, quiet = false }) {
  const fit = fitConnections(config.maxConnections);
  if (fit.warning && !quiet) say(fit.warning);
  const serviceConfig = { ...config, maxConnections: fit.connections };
  const target = { url: config.redisUrl, cluster: config.redisCluster, commandTimeoutMs: config.commandTimeoutMs };
  const redis = connectRedis(target);
  const rateRedis = config.rateRedisUrl
    ? connectRedis({ url: config.rateRedisUrl, commandTimeoutMs: config.commandTimeoutMs })
    : redis;
  await Promise.all([whenReady(redis), whenReady(rateRedis)]);
  // Logs go to standard error, so standard output holds only the address line.
  const logger = { level: config.logLevel, stream: process.stderr };
  let disk;
  const app = await buildApp({ redis, rateRedis, config: serviceConfig, logger, disk: { get full() { return disk?.full ?? false; } } });
  if (diskDir) {
    disk = watchDisk(diskDir, config.diskReserveMb * 1024 * 1024, (full, free) =>
      full
        ? app.log.warn(`the disk of ${diskDir} has ${Math.floor(free / 1024)} KiB free, below the reserve: writes are refused`)
        : app.log.info(`the disk of ${diskDir} has room again: writes are taken`));
  }
  app.addHook('onClose', async () => {
    disk?.stop();
    redis.disconnect();
    if (rateRedis !== redis) rateRedis.disconnect();
  });
  await app.listen({ host: config.host, port: config.port });
  return app;
}

// A worker: the settings come from the primary in the environment.
async function worker() {
  const config = readConfig();
  let app = null;
  const stop = async () => {
    await app?.close().catch(() => {});
    process.exit(0);
  };
  process.on('SIGINT', () => {}); // the terminal's Ctrl+C is the primary's to handle
  process.on('SIGTERM', stop);
  try {
    app = await serve(config, { diskDir: process.env.BOARD_DISK_WATCH || '', quiet: true });
  } catch (err) {
    say(`worker ${process.pid}: ${err.message}`);
    process.exit(1);
  }
}

async function portIsFree(host, port) {
  const server = createServer();
  server.listen(port, host);
  try {
    await once(server, 'listening');
    server.close();
    await once(server, 'close');
    return true;
  } catch {
    return false;
  }
}

async function primary() {
  const running = { app: null, workers: new Set(), redis: [], lock: null };
  let stopping = null;
  const stop = (why, code) => {
    stopping ??= (async () => {
      say(`stopping (${why})`);
      await running.app?.close().catch(() => {});
      await Promise.all([...running.workers].map(async (w) => {
        const gone = once(w, 'exit');
        w.process.kill('SIGTERM');
        await Promise.race([gone, sleep(5000)]);
        w.process.kill('SIGKILL');
      }));
      await Promise.all(running.redis.map((r) => r.stop().catch(() => {})));
      running.lock?.release();
      process.exit(code); // a Redis still starting is stopped by its exit guard
    })();
    return stopping;
  };
  process.on('SIGINT', () => stop('interrupted', 0));
  process.on('SIGTERM', () => stop('terminated', 0));

  const config = readConfig();
  const dataDir = resolve(config.dataDir || resolve(here, '../../build/board'));
  const own = !config.redisUrl && !config.redisCluster.length;
  const env = {};
  if (own) {
    mkdirSync(dataDir, { recursive: true });
    running.lock = await lockDataDir(dataDir, say);
    const pids = () => running.redis.map((r) => r.pid());
    const started = () => running.lock.update(pids());
    const board = await superviseRedis(
      { dir: dataDir, appendFsync: config.appendFsync, maxMemory: config.redisMaxMemory }, { say, started });
    running.redis.push(board);
    if (stopping) return;
    env.BOARD_REDIS_URL = board.url;
    if (!config.rateRedisUrl) {
      const counters = await superviseRedis(
        { dir: join(dataDir, 'counters'), durable: false, maxMemory: '64mb' }, { say, started });
      running.redis.push(counters);
      env.BOARD_RATE_REDIS_URL = counters.url;
    }
    started();
    if (stopping) return;
    say(`redis on 127.0.0.1:${board.port}, data in ${dataDir}`);
  }
  Object.assign(process.env, env);
  const serviceConfig = readConfig();

  // A board that was filled before the names lived beside the board gets them now.
  const store = connectRedis({ url: serviceConfig.redisUrl, cluster: serviceConfig.redisCluster });
  try {
    await whenReady(store);
    const filled = await fillNames(store);
    if (filled) say(`copied ${filled} names to the board`);
  } finally {
    store.disconnect();
  }

  // The port: as set, else the one this data folder had last time, else a free one.
  const portFile = join(dataDir, 'board.port');
  let port = serviceConfig.port;
  if (port === null) {
    let saved = 0;
    try {
      saved = Number(readFileSync(portFile, 'utf8').trim()) || 0;
    } catch {
      // the first start on this folder
    }
    port = saved && (await portIsFree(config.host, saved)) ? saved : 0;
    if (saved && !port) say(`port ${saved}, this data folder's last one, is taken: another port is used`);
  }
  if (stopping) return;

  let address;
  if (config.workers === 1) {
    running.app = await serve({ ...serviceConfig, port }, { diskDir: own ? dataDir : '' });
    address = running.app.server.address();
  } else {
    cluster.setupPrimary({ exec: fileURLToPath(import.meta.url) });
    let pause = 250;
    const fork = (workerPort) => {
      const w = cluster.fork({ ...env, BOARD_PORT: String(workerPort), BOARD_DISK_WATCH: own ? dataDir : '' });
      running.workers.add(w);
      w.on('exit', async (code, signal) => {
        running.workers.delete(w);
        if (stopping) return;
        say(`worker ${w.process.pid} exited with ${signal ?? code}; starting another in ${pause / 1000} s`);
        await sleep(pause);
        pause = Math.min(pause * 2, 10_000);
        if (!stopping) fork(workerPort);
      });
      return w;
    };
    // The workers share one listening socket, also one on a free port (port 0).
    const forked = Array.from({ length: config.workers }, () => fork(port));
    [[address]] = await Promise.all(forked.map((w) => Promise.race([
      once(w, 'listening'),
      once(w, 'exit').then(() => Promise.reject(new Error('a worker did not start'))),
    ])));
  }
  if (stopping) return;
  if (own && serviceConfig.port === null) {
    writeFileSync(portFile, `${address.port}\n`);
    if (port === 0) say(`port ${address.port} is kept in ${portFile} for the next start (BOARD_PORT overrides it)`);
  }
  process.stdout.write(`board: ${urlOf(config.host, address.port)}\n`);
}

if (cluster.isPrimary) {
  primary().catch((err) => {
    say(err.message);
    process.exit(1);
  });
} else {
  worker();
}
