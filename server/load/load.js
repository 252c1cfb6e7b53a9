#!/usr/bin/env node
// The load run: a board of its own on loopback (its own Redis and service, data in a fresh
// folder), players registered first, then CONNECTIONS concurrent clients that alternate a level
// report of a random player with a read of the board's top ten, for SECONDS or until MAX_REQUESTS,
// whichever comes first. Afterwards every accepted report must be on the board: each player's
// best is the highest level that the service accepted for them, no more and no less.
//   BOARD_LOAD_SECONDS (30), BOARD_LOAD_CONNECTIONS (200), BOARD_LOAD_PLAYERS (2000),
//   BOARD_LOAD_MAX_REQUESTS (3000000)
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { once } from 'node:events';
import { fileURLToPath } from 'node:url';
import autocannon from 'autocannon';

const setting = (name, fallback) => Number(process.env[name] || fallback);
const SECONDS = setting('BOARD_LOAD_SECONDS', 30);
const CONNECTIONS = setting('BOARD_LOAD_CONNECTIONS', 200);
const PLAYERS = setting('BOARD_LOAD_PLAYERS', 2000);
const MAX_REQUESTS = setting('BOARD_LOAD_MAX_REQUESTS', 3_000_000);
const unlimited = '1000000000';

async function startBoard(dir) {
  const command = join(dirname(fileURLToPath(import.meta.url)), '../bin/board.js');
  const child = spawn(process.execPath, [command], {
    env: {
      ...process.env,
      BOARD_HOST: '127.0.0.1',
      BOARD_PORT: '0',
      BOARD_DATA: dir,
      BOARD_REDIS_URL: '',
      BOARD_LOG_LEVEL: 'warn',
      BOARD_RATE_PER_ADDRESS: unlimited, // every client here has the one loopback address
      BOARD_RATE_PER_TOKEN: unlimited,
      BOARD_RATE_REGISTER_PER_ADDRESS: unlimited,
    },
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const exited = once(child, 'exit');
  const url = await new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (c) => {
      out += c;
      const m = /^board: (\S+)$/m.exec(out);
      if (m) resolve(m[1]);
    });
    exited.then(([code]) => reject(new Error(`the board exited with ${code}`)));
  });
  return { url, stop: async () => (child.kill('SIGTERM'), await exited) };
}

async function inBatches(count, width, work) {
  const results = new Array(count);
  let next = 0;
  await Promise.all(
    Array.from({ length: width }, async () => {
      while (next < count) {
        const i = next++;
        results[i] = await work(i);
      }
    }),
  );
  return results;
}

async function main() {
  const dir = mkdtempSync(join(tmpdir(), 'board-load-'));
  const board = await startBoard(dir);
  try {
    console.log(`load: board at ${board.url}; registering ${PLAYERS} players`);
    const players = await inBatches(PLAYERS, 50, async () => {
      const res = await fetch(`${board.url}/v1/players`, { method: 'POST' });
      if (res.status !== 201) throw new Error(`registration answered ${res.status}`);
      return res.json();
    });

    const accepted = new Map(); // player id → highest accepted level
    const sent = new Map(); // player id → highest level sent, answered or not
    let acceptedReports = 0;
    const answers = {};
    const count = (status) => (answers[status] = (answers[status] ?? 0) + 1);
    console.log(`load: ${CONNECTIONS} clients for ${SECONDS} s (at most ${MAX_REQUESTS} requests)`);
    const instance = autocannon({
      url: board.url,
      connections: CONNECTIONS,
      duration: SECONDS,
      requests: [
        {
          method: 'POST',
          path: '/v1/boards/level',
          setupRequest: (req, context) => {
            const player = players[Math.floor(Math.random() * players.length)];
            const best = 1 + Math.floor(Math.random() * 1200);
            context.pending = { id: player.id, best };
            sent.set(player.id, Math.max(sent.get(player.id) ?? 0, best));
            return {
              ...req,
              headers: { authorization: `Bearer ${player.token}`, 'content-type': 'application/json' },
              body: JSON.stringify({ best }),
            };
          },
          onResponse: (status, _body, context) => {
            count(`report ${status}`);
            if (status !== 200) return;
            const { id, best } = context.pending;
            acceptedReports++;
            accepted.set(id, Math.max(accepted.get(id) ?? 0, best));
          },
        },
        {
          method: 'GET',
          path: '/v1/boards/level?limit=10',
          onResponse: (status) => count(`read ${status}`),
        },
      ],
    });
    let answered = 0;
    instance.on('response', () => {
      if (++answered === MAX_REQUESTS) instance.stop();
    });
    const result = await instance;

    // Every accepted report is on the board: a player's best is at least the highest accepted
    // level, and at most the highest sent one (the run's end cuts off the answers of the
    // reports in flight, which the service may still have kept).
    const problems = [];
    let cutOff = 0;
    await inBatches(players.length, 50, async (i) => {
      const p = players[i];
      const res = await fetch(`${board.url}/v1/players/me`, { headers: { authorization: `Bearer ${p.token}` } });
      const me = await res.json();
      const least = accepted.get(p.id) ?? 0;
      const most = sent.get(p.id) ?? 0;
      const best = me.best ?? 0;
      if (best < least || best > most) {
        problems.push(`${p.id}: board ${me.best}, accepted up to ${least}, sent up to ${most}`);
      }
      if (best > least) ++cutOff;
    });
    const top = await (await fetch(`${board.url}/v1/boards/level?limit=100`)).json();
    const onBoard = new Set(top.entries.map((e) => e.best)).size > 0;

    const figures = {
      seconds: result.duration,
      connections: CONNECTIONS,
      requests: result.requests.total,
      'requests/s (mean)': result.requests.average,
      'latency p50 ms': result.latency.p50,
      'latency p99 ms': result.latency.p99,
      'latency max ms': result.latency.max,
      errors: result.errors,
      timeouts: result.timeouts,
      'non-2xx': result.non2xx,
      'accepted reports': acceptedReports,
      'players with accepted reports': accepted.size,
      'players whose best came from a report cut off at the end': cutOff,
      answers,
    };
    console.log(JSON.stringify(figures, null, 2));
    if (result.errors || result.timeouts || result.non2xx || !onBoard) problems.push('requests failed');
    if (problems.length) {
      console.error(`load: ${problems.length} problems, first: ${problems.slice(0, 5).join('; ')}`);
      process.exitCode = 1;
    } else {
      console.log(`load: all ${acceptedReports} accepted reports are on the board`);
    }
  } finally {
    await board.stop();
    rmSync(dir, { recursive: true, force: true });
  }
}

main().catch((err) => {
  console.error(`load: ${err.stack ?? err.message}`);
  process.exit(1);
});
