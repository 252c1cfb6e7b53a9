// The top changes slowly for its readers: one read per second per copy of the service and per
// limit serves them all, each answer the same bytes, serialised once. A report, a rename or an
// operator's removal through this copy that changes a cached top drops it, so a player sees
// their own change at once; other copies show it within a second.
import * as board from './board_scripts.js';

/**
 * @param {import('ioredis').Redis | import('ioredis').Cluster} redis the board's store
 * @param {number} cacheMs how long a top is kept (0: never)
 */
export function topCache(redis, cacheMs) {
  const slots = new Map(); // limit → { at, read, body, lowest: the lowest score in it, full }
  return {
    /** The slot of a top of `limit`: `read` gives the flat list, `body` is for its answer. */
    slot(limit) {
      const at = Date.now();
      const cached = slots.get(limit);
      if (cached && at - cached.at < cacheMs) return cached;
      const slot = { at, read: board.top(redis, limit), body: null, lowest: Infinity, full: false };
      if (cacheMs > 0) {
        slots.set(limit, slot);
        slot.read.then((flat) => {
          slot.full = flat.length / 3 >= limit;
          slot.lowest = flat.length ? Number(flat[flat.length - 2]) : -Infinity;
        }, () => slots.get(limit) === slot && slots.delete(limit));
      }
      return slot;
    },
    /** A best of `score` was kept (any change of the board when none is given). */
    changed(score) {
      for (const [limit, slot] of slots) {
        if (score === undefined || !slot.full || score > slot.lowest) slots.delete(limit);
      }
    },
  };
}
