// The service's store connections: one Redis, or a Redis Cluster. A command waits at most
// `commandTimeoutMs` (a hung Redis gives a fast 503, not a held request), and a command made
// while the connection is down fails at once rather than waiting in a queue for the reconnect.
//
// The wait is watched by one timer per store, not by ioredis's commandTimeout, which starts and
// clears a timer for every command (a tenth of the service's time under load): every `step` the
// commands that a connection has sent and not had answered are looked at; one first seen there
// more than `commandTimeoutMs` ago fails with ioredis's own "Command timed out". So a command
// times out after between `commandTimeoutMs` and that plus two steps.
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
  watchCommands(redis, commandTimeoutMs);
  return redis;
}

function watchCommands(redis, timeoutMs) {
  const step = Math.max(10, Math.min(100, Math.floor(timeoutMs / 5)));
  const timer = setInterval(() => {
    const now = Date.now();
    for (const connection of redis.isCluster ? redis.nodes() : [redis]) {
      const queue = connection.commandQueue;
      // From the newest: the ones not seen before are stamped; the walk ends at the newest one
      // that has already timed out, since every one before it has too.
      for (let i = queue.length - 1; i >= 0; --i) {
        const item = queue.peekAt(i);
        if (item.seenAt === undefined) {
          item.seenAt = now;
        } else if (now - item.seenAt >= timeoutMs) {
          if (item.timedOut) break;
          item.timedOut = true;
          item.command.reject(new Error('Command timed out'));
        }
      }
    }
  }, step);
  timer.unref();
  redis.once('end', () => clearInterval(timer));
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
