#!/usr/bin/env node
// The load run's floor: fastify answering {"hello":"world"} on BOARD_WORKERS processes sharing
// one port, with no store behind it. Prints "hello: http://127.0.0.1:PORT" once all listen.
import cluster from 'node:cluster';
import { once } from 'node:events';
import Fastify from 'fastify';

const workers = Number(process.env.BOARD_WORKERS || 1);
if (cluster.isPrimary && workers > 1) {
  const forked = Array.from({ length: workers }, () => cluster.fork());
  const [[address]] = await Promise.all(forked.map((w) => once(w, 'listening')));
  process.stdout.write(`hello: http://127.0.0.1:${address.port}\n`);
  process.on('SIGTERM', () => {
    forked.forEach((w) => w.process.kill('SIGTERM'));
    process.exit(0);
  });
} else {
  const app = Fastify();
  app.get('/', async () => ({ hello: 'world' }));
  await app.listen({ host: '127.0.0.1', port: Number(process.env.HELLO_PORT || 0) });
  if (cluster.isPrimary) process.stdout.write(`hello: http://127.0.0.1:${app.server.address().port}\n`);
  process.on('SIGTERM', () => process.exit(0));
}
