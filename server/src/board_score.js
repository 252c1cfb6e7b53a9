// One sorted-set score holds a board entry's best level and the time it was first reached:
// best × 2^32 + (2^32 − 1 − seconds since 1970). A higher best always gives a higher score,
// and for the same best the earlier time gives the higher score, so ranks order by best and
// then by who got there first; the whole value stays below 2^53, exact in a double.
// "ZADD GT" with such a score keeps the best only if it is higher, and a second report of the
// same best (a client's retry) changes nothing, not even the date.

const SPAN = 2 ** 32;

export const LEVEL_MIN = 1;

export function encodeScore(best, seconds) {
  return best * SPAN + (SPAN - 1 - seconds);
}

/** @param {string | number} score as Redis answers it */
export function decodeScore(score) {
  const value = Number(score);
  const best = Math.floor(value / SPAN);
  const seconds = SPAN - 1 - (value - best * SPAN);
  return { best, date: isoSeconds(seconds) };
}

// The day's part of the last day written: the dates of one day share it.
let lastDay = NaN;
let dayText = '';
const two = (n) => (n < 10 ? `0${n}` : `${n}`);

/** The time as "2026-12-26T04:30:00Z": whole seconds, in UTC (years 1970 to 2106, as scores hold). */
export function isoSeconds(seconds) {
  const day = Math.floor(seconds / 86_400);
  if (day !== lastDay) {
    dayText = new Date(day * 86_400_000).toISOString().slice(0, 11);
    lastDay = day;
  }
  const s = seconds - day * 86_400;
  return `${dayText}${two(Math.floor(s / 3600))}:${two(Math.floor(s / 60) % 60)}:${two(s % 60)}Z`;
}
