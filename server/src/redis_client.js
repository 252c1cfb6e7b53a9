// The service's Redis connection. A request waits for a reconnect only briefly: while Redis
// is away, the routes answer 503 at once rather than holding the client's connection.
import Redis from 'ioredis';

/**
 * @param {string} url
 * @param {(err: Error) => void} [onError] told of connection errors; the requests that they
 *   fail answer 503 in any case
 */
export function connectRedis(url, onError = () => {}) {
  const redis = new Redis(url, {
    maxRetriesPerRequest: 1,
    enableAutoPipelining: true,
    connectTimeout: 2000,
    retryStrategy: (times) => Math.min(50 * times, 1000),
  });
  redis.on('error', onError);
  return redis;
}
