#!/usr/bin/env node
// Runs the board: its own Redis (unless BOARD_REDIS_URL names one) and the service, and prints
// "board: http://HOST:PORT" on a line of its own once both answer. SIGINT or SIGTERM stops both,
// also while they are still starting; a Redis of our own never outlives this process's exit.
import { fileURLToPath } from 'node:url';
import { dirname, resolve } from 'node:path';
import { readConfig } from '../src/config.js';
import { buildApp } from '../src/app.js';
import { connectRedis } from '../src/redis_client.js';
import { startRedis } from '../src/redis_process.js';

const here = dirname(fileURLToPath(import.meta.url));
const running = { app: null, redis: null, ownRedis: null };

let stopping = null;
function stop(why, code) {
  stopping ??= (async () => {
    process.stderr.write(`board: stopping (${why})\n`);
    await running.app?.close().catch(() => {});
    running.redis?.disconnect();
    await running.ownRedis?.stop();
    process.exit(code); // a Redis still starting is stopped by its exit guard
  })();
  return stopping;
}
process.on('SIGINT', () => stop('interrupted', 0));
process.on('SIGTERM', () => stop('terminated', 0));

async function main() {
  const config = readConfig();
  const dataDir = resolve(config.dataDir || resolve(here, '../../build/board'));
  if (!config.redisUrl) {
    running.ownRedis = await startRedis({ dir: dataDir, appendFsync: config.appendFsync });
    running.ownRedis.exited.then((code) => stop(`redis-server exited with ${code}`, 1));
  }
  const redis = connectRedis(config.redisUrl || running.ownRedis.url, (err) =>
    running.app?.log.warn(`redis: ${err.message}`),
  );
  running.redis = redis;
  // Logs go to standard error, so standard output holds only the address line.
  const logger = { level: config.logLevel, stream: process.stderr };
  running.app = await buildApp({ redis, config, logger });
  if (stopping) return;

  await running.app.listen({ host: config.host, port: config.port });
  const { port } = running.app.server.address();
  if (running.ownRedis) {
    running.app.log.info(`redis on 127.0.0.1:${running.ownRedis.port}, data in ${dataDir}`);
  }
  process.stdout.write(`board: http://${config.host}:${port}\n`);
}

main().catch((err) => {
  process.stderr.write(`board: ${err.message}\n`);
  process.exit(1);
});
