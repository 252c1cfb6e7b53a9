// The service's store connections: one Redis, or a Redis Cluster. A command waits at most
// `commandTimeoutMs` (a hung Redis gives a fast 503, not a held request), and a command made
// while the connection is down fails at once rather than waiting in a queue for the reconnect.
import Redis from 'ioredis';
import { once } from 'node:events';

const retry = (times) => Math.min(50 * times, 1000);

/**
 * @param {object} target
 * @param {string} [target.url] a single Redis
 * @param {{ host: string, port: number }[]} [target.cluster] the nodes of a cluster, any of them
 * @param {number} [target.commandTimeoutMs]
 * @param {(err: Error) => void} [onError] told of connection errors; the requests that they
 *   fail answer 503 in any case
 */
export function connectRedis({ url, cluster = [], commandTimeoutMs = 500 }, onError = () => {}) {
  const common = {
    maxRetriesPerRequest: 1,
    enableAutoPipelining: true,
    connectTimeout: 2000,
    commandTimeout: commandTimeoutMs,
  };
  const redis = cluster.length
    ? new Redis.Cluster(cluster, {
        redisOptions: common,
        enableOfflineQueue: false,
        enableAutoPipelining: true,
        clusterRetryStrategy: retry,
        slotsRefreshTimeout: 2000,
        retryDelayOnFailover: 100,
        retryDelayOnClusterDown: 100,
      })
    : new Redis(url, { ...common, enableOfflineQueue: false, retryStrategy: retry });
  redis.on('error', onError);
  return redis;
}

/** Waits until `redis` takes commands, at most `timeoutMs`. */
export async function whenReady(redis, timeoutMs = 15_000) {
  if (redis.status === 'ready') return;
  const timer = AbortSignal.timeout(timeoutMs);
  try {
    await once(redis, 'ready', { signal: timer });
  } catch {
    throw new Error(`the board store did not answer within ${timeoutMs / 1000} s`);
  }
}
