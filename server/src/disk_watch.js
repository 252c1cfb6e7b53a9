// The free space of the board store's disk, looked at every half second. Below the reserve the
// board takes no writes (503, "the board's disk is full") and keeps answering reads; Redis
// never gets to a write that it cannot put in its append-only file, which under
// "appendfsync always" would make it exit. Writes are taken again once there is room.
import { statfsSync } from 'node:fs';

/**
 * @param {string} dir the data folder
 * @param {number} reserveBytes the least free space for writes to be taken
 * @param {(full: boolean, freeBytes: number) => void} [changed] told when the state turns
 * @returns {{ full: boolean, stop: () => void }}
 */
export function watchDisk(dir, reserveBytes, changed = () => {}) {
  const watch = { full: false, stop: () => clearInterval(timer) };
  const look = () => {
    let free;
    try {
      const s = statfsSync(dir);
      free = s.bavail * s.bsize;
    } catch {
      return; // the folder is away for a moment: keep the last state
    }
    const full = free < reserveBytes;
    if (full !== watch.full) {
      watch.full = full;
      changed(full, free);
    }
  };
  look();
  const timer = setInterval(look, 500);
  timer.unref();
  return watch;
}
