// The service's settings, read from the environment once at start. Every value has a default
// that suits a local run; a deployment sets the ones it needs.

const positive = (name, fallback, env) => {
  const text = env[name];
  if (text === undefined || text === '') return fallback;
  const value = Number(text);
  if (!Number.isSafeInteger(value) || value <= 0) {
    throw new Error(`${name} must be a positive whole number, not '${text}'`);
  }
  return value;
};

/**
 * @param {Record<string, string | undefined>} env
 * @returns the settings: see the table in README.md for each one's meaning.
 */
export function readConfig(env = process.env) {
  const port = env.BOARD_PORT === undefined || env.BOARD_PORT === '' ? 0 : Number(env.BOARD_PORT);
  if (!Number.isInteger(port) || port < 0 || port > 65535) {
    throw new Error(`BOARD_PORT must be a port number, not '${env.BOARD_PORT}'`);
  }
  const appendFsync = env.BOARD_REDIS_APPENDFSYNC || 'always';
  if (!['always', 'everysec', 'no'].includes(appendFsync)) {
    throw new Error(`BOARD_REDIS_APPENDFSYNC must be always, everysec or no, not '${appendFsync}'`);
  }
  return {
    host: env.BOARD_HOST || '127.0.0.1',
    port,
    redisUrl: env.BOARD_REDIS_URL || '',
    dataDir: env.BOARD_DATA || '',
    corsOrigin: env.BOARD_CORS_ORIGIN || '',
    trustProxy: env.BOARD_TRUST_PROXY || '',
    logLevel: env.BOARD_LOG_LEVEL || 'info',
    bodyLimit: positive('BOARD_BODY_LIMIT', 1024, env),
    rateWindowMs: positive('BOARD_RATE_WINDOW_MS', 60_000, env),
    ratePerAddress: positive('BOARD_RATE_PER_ADDRESS', 600, env),
    ratePerToken: positive('BOARD_RATE_PER_TOKEN', 120, env),
    registerPerAddress: positive('BOARD_RATE_REGISTER_PER_ADDRESS', 20, env),
    transferPerAddress: positive('BOARD_RATE_TRANSFER_PER_ADDRESS', 10, env),
    appendFsync,
  };
}
