// A board of a test's own: a Redis on a free loopback port with its data in a fresh folder (or
// a cluster of three, with BOARD_TEST_CLUSTER=1), and the service on another port, spoken to
// over HTTP as a client would, or (through: 'inject') through fastify's inject, which runs the
// same routes, hooks and parsers without a socket.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { Writable } from 'node:stream';
import { setTimeout as sleep } from 'node:timers/promises';
import { readConfig } from '../src/config.js';
import { buildApp } from '../src/app.js';
import { connectRedis, whenReady } from '../src/redis_client.js';
import { startRedis } from '../src/redis_process.js';
import { startCluster } from '../src/redis_cluster.js';
import { watchDisk } from '../src/disk_watch.js';

// The store of a test's board: one Redis, or (BOARD_TEST_CLUSTER=1) a cluster of three masters.
async function singleStore(dir, config) {
  const options = { dir, appendFsync: config.appendFsync, maxMemory: config.redisMaxMemory };
  let server = await startRedis(options);
  return {
    connect: () => connectRedis({ url: server.url, commandTimeoutMs: config.commandTimeoutMs }),
    pids: () => [server.pid],
    stop: (signal) => server.stop(signal),
    async restart(signal) {
      await server.stop(signal);
      server = await startRedis({ ...options, port: server.port });
    },
  };
}

async function clusterStore(dir, config) {
  const cluster = await startCluster({ dir, appendFsync: config.appendFsync, maxMemory: config.redisMaxMemory });
  return {
    connect: () => connectRedis({ cluster: cluster.nodes, commandTimeoutMs: config.commandTimeoutMs }),
    pids: () => cluster.pids(),
    stop: (signal) => cluster.stop(signal),
    restart: (signal) => cluster.restart(signal),
  };
}

/**
 * @param {object} [options]
 * @param {Record<string, string>} [options.env] settings, as the environment would give them
 * @param {() => number} [options.now] the service's clock
 * @param {string} [options.dir] the data folder (default: a fresh one, removed at the end)
 * @param {'socket' | 'inject'} [options.through] how `call` reaches the service
 */
export async function startBoard({ env = {}, now, dir = mkdtempSync(join(tmpdir(), 'board-test-')), through = 'socket' } = {}) {
  const config = readConfig({ BOARD_RATE_PER_ADDRESS: '100000', BOARD_RATE_PER_TOKEN: '100000',
    BOARD_RATE_REGISTER_PER_ADDRESS: '100000', BOARD_REPORT_INTERVAL_MS: '0', BOARD_TOP_CACHE_MS: '0', BOARD_DISK_RESERVE_MB: '0',
    ...env });
  const store = process.env.BOARD_TEST_CLUSTER === '1'
    ? await clusterStore(dir, config)
    : await singleStore(dir, config);
  const redis = store.connect();
  await whenReady(redis);
  const logLines = [];
  const stream = new Writable({
    write(chunk, _encoding, done) {
      logLines.push(chunk.toString());
      done();
    },
  });
  // The disk is watched as the board command watches it.
  const disk = watchDisk(dir, config.diskReserveMb * 1024 * 1024);
  const app = await buildApp({ redis, config, logger: { level: 'info', stream }, now, disk });
  await app.listen({ host: '127.0.0.1', port: 0 });
  const url = `http://127.0.0.1:${app.server.address().port}`;

  const board = {
    url,
    redis,
    logLines,
    /** One request; `body` is sent as JSON unless it is a string or bytes. */
    async call(method, path, { token, body, headers = {} } = {}) {
      const h = { ...headers };
      if (token) h.authorization = `Bearer ${token}`;
      let payload;
      if (body !== undefined) {
        payload = typeof body === 'string' || body instanceof Uint8Array ? body : JSON.stringify(body);
        h['content-type'] ??= 'application/json';
      }
      let status;
      let text;
      let answerHeaders;
      if (through === 'inject') {
        const res = await app.inject({ method, url: path, headers: h, payload });
        [status, text, answerHeaders] = [res.statusCode, res.body, new Headers(res.headers)];
      } else {
        const res = await fetch(url + path, { method, headers: h, body: payload });
        [status, text, answerHeaders] = [res.status, await res.text(), res.headers];
      }
      let json = null;
      try {
        json = text ? JSON.parse(text) : null;
      } catch {
        json = null;
      }
      return { status, headers: answerHeaders, json, text };
    },
    /** A new player, with a name if one is given; returns { id, token, name }. */
    async register(name) {
      const res = await board.call('POST', '/v1/players', { body: name === undefined ? {} : { name } });
      if (res.status !== 201) throw new Error(`registration answered ${res.status}: ${res.text}`);
      return res.json;
    },
    report(token, best) {
      return board.call('POST', '/v1/boards/level', { token, body: { best } });
    },
    /** The store's masters: the one Redis, or each master of the cluster. */
    nodes: () => (redis.nodes ? redis.nodes('master') : [redis]),
    /** Every key of the store. */
    async keys() {
      return (await Promise.all(board.nodes().map((n) => n.keys('*')))).flat();
    },
    /** The store's process ids. */
    pids: () => store.pids(),
    /** SIGSTOP: a Redis that holds its connections and answers nothing. */
    pauseRedis() {
      store.pids().forEach((pid) => process.kill(pid, 'SIGSTOP'));
    },
    resumeRedis() {
      store.pids().forEach((pid) => process.kill(pid, 'SIGCONT'));
    },
    async stopRedis() {
      await store.stop();
    },
    /**
     * Stops Redis (SIGKILL: as in a crash) and starts it again on the same folders and ports;
     * waits until the service's connection takes commands again.
     */
    async restartRedis(signal = 'SIGTERM') {
      await store.restart(signal);
      for (let i = 0; ; ++i) {
        try {
          // A few keys, so that under a cluster every master is asked.
          await Promise.all(['a', 'b', 'c', 'd', 'e', 'f'].map((k) => redis.exists(k)));
          return;
        } catch (err) {
          if (i > 200) throw err;
          await sleep(50);
        }
      }
    },
    async close() {
      board.resumeRedis(); // a paused one cannot stop
      await app.close();
      disk.stop();
      redis.disconnect();
      await store.stop();
      rmSync(dir, { recursive: true, force: true });
    },
  };
  return board;
}
