// The service's settings, read from the environment once at start. Every value has a default
// that suits a local run; a deployment sets the ones it needs.

const whole = (name, fallback, env, least) => {
  const text = env[name];
  if (text === undefined || text === '') return fallback;
  const value = Number(text);
  if (!Number.isSafeInteger(value) || value < least) {
    const what = least > 0 ? 'a positive whole number' : 'a whole number, 0 or more';
    throw new Error(`${name} must be ${what}, not '${text}'`);
  }
  return value;
};
const positive = (name, fallback, env) => whole(name, fallback, env, 1);
const count = (name, fallback, env) => whole(name, fallback, env, 0);

const oneOf = (name, fallback, choices, env) => {
  const value = env[name] || fallback;
  if (!choices.includes(value)) {
    throw new Error(`${name} must be ${choices.join(', ')}, not '${value}'`);
  }
  return value;
};

/** "host:port,host:port" as [{ host, port }]; IPv6 hosts in brackets. */
function clusterNodes(text) {
  if (!text) return [];
  return text.split(',').map((item) => {
    const m = /^(?:\[([0-9A-Fa-f:.]+)\]|([^:\s]+)):(\d{1,5})$/.exec(item.trim());
    if (!m || Number(m[3]) > 65535) {
      throw new Error(`BOARD_REDIS_CLUSTER must be host:port,host:port,..., not '${item.trim()}'`);
    }
    return { host: m[1] ?? m[2], port: Number(m[3]) };
  });
}

/**
 * @param {Record<string, string | undefined>} env
 * @returns the settings: see the table in README.md for each one's meaning.
 */
export function readConfig(env = process.env) {
  const port = env.BOARD_PORT === undefined || env.BOARD_PORT === '' ? null : Number(env.BOARD_PORT);
  if (port !== null && (!Number.isInteger(port) || port < 0 || port > 65535)) {
    throw new Error(`BOARD_PORT must be a port number, not '${env.BOARD_PORT}'`);
  }
  const adminToken = env.BOARD_ADMIN_TOKEN || '';
  if (adminToken && adminToken.length < 32) {
    throw new Error('BOARD_ADMIN_TOKEN must be at least 32 characters long');
  }
  const cluster = clusterNodes(env.BOARD_REDIS_CLUSTER || '');
  if (cluster.length && env.BOARD_REDIS_URL) {
    throw new Error('BOARD_REDIS_URL and BOARD_REDIS_CLUSTER name two stores: set one of them');
  }
  const requestTimeoutMs = positive('BOARD_REQUEST_TIMEOUT_MS', 10_000, env);
  return {
    host: env.BOARD_HOST || '127.0.0.1',
    // null: the port that the data folder remembers, else a free one.
    port,
    redisUrl: env.BOARD_REDIS_URL || '',
    redisCluster: cluster,
    rateRedisUrl: env.BOARD_RATE_REDIS_URL || '',
    dataDir: env.BOARD_DATA || '',
    corsOrigin: env.BOARD_CORS_ORIGIN || '',
    trustProxy: env.BOARD_TRUST_PROXY || '',
    logLevel: env.BOARD_LOG_LEVEL || 'info',
    workers: positive('BOARD_WORKERS', 1, env),
    bodyLimit: positive('BOARD_BODY_LIMIT', 1024, env),
    requestTimeoutMs,
    headersTimeoutMs: Math.min(positive('BOARD_HEADERS_TIMEOUT_MS', 5_000, env), requestTimeoutMs),
    idleTimeoutMs: positive('BOARD_IDLE_TIMEOUT_MS', 5_000, env),
    maxConnections: positive('BOARD_MAX_CONNECTIONS', 4_096, env),
    commandTimeoutMs: positive('BOARD_COMMAND_TIMEOUT_MS', 500, env),
    rateWindowMs: positive('BOARD_RATE_WINDOW_MS', 60_000, env),
    ratePerAddress: positive('BOARD_RATE_PER_ADDRESS', 600, env),
    ratePerToken: positive('BOARD_RATE_PER_TOKEN', 120, env),
    registerPerAddress: positive('BOARD_RATE_REGISTER_PER_ADDRESS', 20, env),
    transferPerAddress: positive('BOARD_RATE_TRANSFER_PER_ADDRESS', 10, env),
    finalLevel: positive('BOARD_FINAL_LEVEL', 250, env),
    reportIntervalMs: count('BOARD_REPORT_INTERVAL_MS', 10_000, env),
    playerIdleDays: positive('BOARD_PLAYER_IDLE_DAYS', 30, env),
    topCacheMs: count('BOARD_TOP_CACHE_MS', 1_000, env),
    adminToken,
    redisMaxMemory: env.BOARD_REDIS_MAXMEMORY || '512mb',
    diskReserveMb: count('BOARD_DISK_RESERVE_MB', 64, env),
    appendFsync: oneOf('BOARD_REDIS_APPENDFSYNC', 'always', ['always', 'everysec', 'no'], env),
  };
}
