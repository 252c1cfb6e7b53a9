// The service's Redis connection. A request waits for a reconnect only briefly: while Redis
// is away, the routes answer 503 at once rather than holding the client's connection.
import Redis from 'ioredis';

export function connectRedis(url) {
  return new Redis(url, {
    maxRetriesPerRequest: 1,
    enableAutoPipelining: true,
    connectTimeout: 2000,
    retryStrategy: (times) => Math.min(50 * times, 1000),
  });
}
