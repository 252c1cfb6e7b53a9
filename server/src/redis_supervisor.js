// A Redis of the board's own that is kept running: one that exits on its own is started again
// on the same folder and port, after a pause that doubles with each quick exit (up to 10 s),
// so a Redis that cannot start does not spin. The service keeps answering meanwhile (503 for
// what needs the store).
import { startRedis } from './redis_process.js';
import { setTimeout as sleep } from 'node:timers/promises';

const FIRST_PAUSE_MS = 250;
const LONGEST_PAUSE_MS = 10_000;
const STEADY_MS = 30_000; // a Redis that ran this long starts over with the shortest pause

/**
 * @param {Parameters<typeof startRedis>[0]} options
 * @param {object} hooks
 * @param {(text: string) => void} hooks.say
 * @param {(pid: number) => void} [hooks.started] each time a Redis runs, with its process id
 * @returns {Promise<{ port: number, url: string, pid: () => number, stop: () => Promise<void> }>}
 */
export async function superviseRedis(options, { say, started = () => {} }) {
  let current = await startRedis(options);
  const { port } = current;
  started(current.pid);
  let stopping = false;
  let pause = FIRST_PAUSE_MS;

  const watch = async () => {
    while (!stopping) {
      const began = Date.now();
      const code = await current.exited;
      if (stopping) return;
      if (Date.now() - began > STEADY_MS) pause = FIRST_PAUSE_MS;
      say(`redis-server on port ${port} exited with ${code}; starting it again in ${pause / 1000} s`);
      for (;;) {
        await sleep(pause);
        pause = Math.min(pause * 2, LONGEST_PAUSE_MS);
        if (stopping) return;
        try {
          current = await startRedis({ ...options, port });
          if (stopping) return current.stop();
          started(current.pid);
          say(`redis-server on port ${port} runs again`);
          break;
        } catch (err) {
          say(`redis-server on port ${port} did not start (${err.message}); trying again in ${pause / 1000} s`);
        }
      }
    }
  };
  const watching = watch();
  return {
    port,
    url: current.url,
    pid: () => current.pid,
    async stop(signal) {
      stopping = true;
      await current.stop(signal);
      await watching;
    },
  };
}
