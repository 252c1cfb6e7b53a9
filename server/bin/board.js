#!/usr/bin/env node
// Runs the board: its own Redis (unless BOARD_REDIS_URL names one) and the service, and prints
// "board: http://HOST:PORT" on a line of its own once both answer. SIGINT or SIGTERM stops both.
import { fileURLToPath } from 'node:url';
import { dirname, resolve } from 'node:path';
import { readConfig } from '../src/config.js';
import { buildApp } from '../src/app.js';
import { connectRedis } from '../src/redis_client.js';
import { startRedis } from '../src/redis_process.js';

const here = dirname(fileURLToPath(import.meta.url));

async function main() {
  const config = readConfig();
  const dataDir = resolve(config.dataDir || resolve(here, '../../build/board'));
  const ownRedis = config.redisUrl
    ? null
    : await startRedis({ dir: dataDir, appendFsync: config.appendFsync });
  let app = null;
  const redis = connectRedis(config.redisUrl || ownRedis.url, (err) =>
    app?.log.warn(`redis: ${err.message}`),
  );
  // Logs go to standard error, so standard output holds only the address line.
  const logger = { level: config.logLevel, stream: process.stderr };
  app = await buildApp({ redis, config, logger });

  let stopping = null;
  const stop = (why, code) =>
    (stopping ??= (async () => {
      app.log.info(`stopping: ${why}`);
      await app.close().catch(() => {});
      redis.disconnect();
      if (ownRedis) await ownRedis.stop();
      process.exit(code);
    })());
  process.on('SIGINT', () => stop('interrupted', 0));
  process.on('SIGTERM', () => stop('terminated', 0));
  ownRedis?.exited.then((code) => stop(`redis-server exited with ${code}`, 1));

  await app.listen({ host: config.host, port: config.port });
  const { port } = app.server.address();
  if (ownRedis) app.log.info(`redis on 127.0.0.1:${ownRedis.port}, data in ${dataDir}`);
  process.stdout.write(`board: http://${config.host}:${port}\n`);
}

main().catch((err) => {
  process.stderr.write(`board: ${err.message}\n`);
  process.exit(1);
});
