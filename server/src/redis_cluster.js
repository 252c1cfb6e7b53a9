// A Redis Cluster of our own on loopback for the tests and the load run: `masters` nodes, each
// a startRedis() in a folder of its own with its append-only file and its nodes.conf, the
// 16384 slots split evenly. Stopped and started again on the same folders and ports, the nodes
// find each other from nodes.conf and the cluster comes back with its data.
import Redis from 'ioredis';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { startRedis } from './redis_process.js';

const SLOTS = 16384;

async function clusterOk(ports) {
  const states = await Promise.all(ports.map(async (port) => {
    const c = new Redis({ port, host: '127.0.0.1', lazyConnect: true, maxRetriesPerRequest: 0, retryStrategy: null });
    try {
      await c.connect();
      const info = await c.cluster('INFO');
      const known = (await c.cluster('NODES')).trim().split('\n').length;
      return /cluster_state:ok/.test(info) && known === ports.length;
    } catch {
      return false;
    } finally {
      c.disconnect();
    }
  }));
  return states.every(Boolean);
}

async function waitOk(ports, timeoutMs = 20_000) {
  const deadline = Date.now() + timeoutMs;
  while (!(await clusterOk(ports))) {
    if (Date.now() > deadline) throw new Error(`the cluster on ports ${ports.join(', ')} did not come up`);
    await sleep(100);
  }
}

/**
 * @returns {Promise<{ nodes: { host: string, port: number }[], pids: () => number[],
 *   stop: (signal?: string) => Promise<void>, restart: (signal?: string) => Promise<void> }>}
 */
export async function startCluster({ dir, masters = 3, appendFsync = 'always', maxMemory = '' }) {
  const options = (i) => ({
    dir: join(dir, `node-${i}`),
    appendFsync,
    maxMemory,
    extra: ['--cluster-enabled', 'yes', '--cluster-config-file', 'nodes.conf', '--cluster-node-timeout', '2000',
      '--cluster-require-full-coverage', 'yes'],
  });
  let processes = await Promise.all(Array.from({ length: masters }, (_, i) => startRedis(options(i))));
  const ports = processes.map((p) => p.port);
  const admin = ports.map((port) => new Redis({ port, host: '127.0.0.1', maxRetriesPerRequest: 1 }));
  try {
    await Promise.all(admin.map((c, i) => {
      const first = Math.floor((i * SLOTS) / masters);
      const last = Math.floor(((i + 1) * SLOTS) / masters) - 1;
      return c.cluster('ADDSLOTSRANGE', first, last);
    }));
    await Promise.all(admin.slice(1).map((c) => c.cluster('MEET', '127.0.0.1', ports[0])));
  } finally {
    admin.forEach((c) => c.disconnect());
  }
  await waitOk(ports);

  const stop = async (signal) => {
    await Promise.all(processes.map((p) => p.stop(signal)));
  };
  return {
    nodes: ports.map((port) => ({ host: '127.0.0.1', port })),
    pids: () => processes.map((p) => p.pid),
    stop,
    async restart(signal) {
      await stop(signal);
      processes = await Promise.all(ports.map((port, i) => startRedis({ ...options(i), port })));
      await waitOk(ports);
    },
  };
}
