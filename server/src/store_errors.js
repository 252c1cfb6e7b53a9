// What a failed store command means for the client, and a log that tells of an outage once.
// A store that is away, hung, full or (in a cluster) between masters is the service's trouble,
// not the input's: the client is told 503 with the reason and may try again later.

export class Unavailable extends Error {
  constructor(message) {
    super(message);
    this.statusCode = 503;
  }
}

export const UNAVAILABLE = 'the board is unavailable, try again later';
export const DISK_FULL = "the board's disk is full";
export const STORE_FULL = "the board's store is full";

// Replies of a store that cannot take the command now, by their first word.
const BUSY_REPLIES = new Set(['LOADING', 'BUSY', 'CLUSTERDOWN', 'TRYAGAIN', 'MOVED', 'ASK', 'MASTERDOWN',
  'READONLY', 'NOREPLICAS']);

/**
 * @returns {{ status: number, error: string } | null} the answer for a store failure, or
 *   null when `err` is not one (a fault of the service: 500)
 */
export function storeFailure(err) {
  if (err instanceof Unavailable) return { status: 503, error: err.message };
  const message = String(err?.message ?? '');
  if (err?.name === 'ReplyError') {
    const word = message.split(' ', 1)[0];
    if (word === 'MISCONF' || /no space left/i.test(message)) return { status: 503, error: DISK_FULL };
    if (word === 'OOM') return { status: 503, error: STORE_FULL };
    if (BUSY_REPLIES.has(word)) return { status: 503, error: UNAVAILABLE };
    return null;
  }
  // ioredis's own: a timeout, a closed or unwritable connection, a cluster with no node.
  if (err?.name === 'ClusterAllFailedError' || err?.name === 'MaxRetriesPerRequestError' ||
      /timed out|connection is closed|isn't writeable|isn't ready|offline queue|enableOfflineQueue|not connected|refresh slots|startup nodes|ECONN|ETIMEDOUT|EPIPE/i
        .test(message)) {
    return { status: 503, error: UNAVAILABLE };
  }
  return null;
}

/**
 * Logs the first failure of an outage and the first success after it, nothing in between.
 * @param {{ warn: (text: string) => void, info: (text: string) => void }} log
 */
export function outageLog(log, what) {
  let down = false;
  return {
    failed(reason) {
      if (down) return;
      down = true;
      log.warn(`${what} fails: ${reason}; further failures are not logged until it works again`);
    },
    worked() {
      if (!down) return;
      down = false;
      log.info(`${what} works again`);
    },
    get down() {
      return down;
    },
  };
}
