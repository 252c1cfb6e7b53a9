// The open-file limit: every connection takes a file, and so do the store connections and the
// logs. A service whose connection cap is above the limit would stop accepting anyone once the
// files run out, so the cap is lowered to fit, and the operator is told what to raise.
import { readFileSync } from 'node:fs';

const SPARE = 64; // the store connections, the log, the listening sockets and some room

/** The soft limit of open files, or Infinity where the system does not tell it. */
export function openFileLimit() {
  try {
    const line = readFileSync('/proc/self/limits', 'utf8').split('\n').find((l) => l.startsWith('Max open files'));
    const soft = line?.split(/\s{2,}/)[1];
    return soft && /^\d+$/.test(soft) ? Number(soft) : Infinity;
  } catch {
    return Infinity;
  }
}

/** @returns {{ connections: number, warning: string | null }} the cap that fits the limit */
export function fitConnections(wanted, limit = openFileLimit()) {
  if (wanted + SPARE <= limit) return { connections: wanted, warning: null };
  const connections = Math.max(1, limit - SPARE);
  return {
    connections,
    warning: `the open-file limit is ${limit}: at most ${connections} connections instead of ` +
      `${wanted}; raise it to ${wanted + SPARE} or more (LimitNOFILE=, ulimit -n)`,
  };
}
