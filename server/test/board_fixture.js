// A board of a test's own: a Redis on a free loopback port with its data in a fresh folder,
// and the service on another, spoken to over HTTP as a client would.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { Writable } from 'node:stream';
import { once } from 'node:events';
import { readConfig } from '../src/config.js';
import { buildApp } from '../src/app.js';
import { connectRedis, whenReady } from '../src/redis_client.js';
import { startRedis } from '../src/redis_process.js';
import { watchDisk } from '../src/disk_watch.js';

/**
 * @param {object} [options]
 * @param {Record<string, string>} [options.env] settings, as the environment would give them
 * @param {() => number} [options.now] the service's clock
 * @param {string} [options.dir] the data folder (default: a fresh one, removed at the end)
 */
export async function startBoard({ env = {}, now, dir = mkdtempSync(join(tmpdir(), 'board-test-')) } = {}) {
  const config = readConfig({ BOARD_RATE_PER_ADDRESS: '100000', BOARD_RATE_PER_TOKEN: '100000',
    BOARD_RATE_REGISTER_PER_ADDRESS: '100000', BOARD_REPORT_INTERVAL_MS: '0', BOARD_TOP_CACHE_MS: '0', BOARD_DISK_RESERVE_MB: '0',
    ...env });
  const redisOptions = { dir, appendFsync: config.appendFsync, maxMemory: config.redisMaxMemory };
  let redisProcess = await startRedis(redisOptions);
  const redis = connectRedis({ url: redisProcess.url, commandTimeoutMs: config.commandTimeoutMs });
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
      const res = await fetch(url + path, { method, headers: h, body: payload });
      const text = await res.text();
      let json = null;
      try {
        json = text ? JSON.parse(text) : null;
      } catch {
        json = null;
      }
      return { status: res.status, headers: res.headers, json, text };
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
    /** SIGSTOP: a Redis that holds its connections and answers nothing. */
    pauseRedis() {
      process.kill(redisProcess.pid, 'SIGSTOP');
    },
    resumeRedis() {
      process.kill(redisProcess.pid, 'SIGCONT');
    },
    async stopRedis() {
      await redisProcess.stop();
    },
    /**
     * Stops Redis (SIGKILL: as in a crash) and starts it again on the same folder and port;
     * waits for the reconnect.
     */
    async restartRedis(signal = 'SIGTERM') {
      const port = redisProcess.port;
      await redisProcess.stop(signal);
      redisProcess = await startRedis({ ...redisOptions, port });
      if (redis.status !== 'ready') await once(redis, 'ready');
    },
    async close() {
      if (redisProcess.pid) process.kill(redisProcess.pid, 'SIGCONT'); // a paused one cannot stop
      await app.close();
      disk.stop();
      redis.disconnect();
      await redisProcess.stop();
      rmSync(dir, { recursive: true, force: true });
    },
  };
  return board;
}
