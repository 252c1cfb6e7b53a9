#!/usr/bin/env node
// The load run, on loopback, each board of its own (its own Redis and service, data in a fresh
// folder), the clients spread over GENERATORS processes so that they are not the limit:
//   1. the floor: fastify's hello world on 1 and on WORKERS processes;
//   2. the board on 1 and on WORKERS workers: CONNECTIONS clients that alternate a level report
//      of a random player with a read of the top ten, for SECONDS; the ratios to the floor and
//      the scaling from 1 to WORKERS workers;
//   3. MANY clients on WORKERS workers: latency and errors;
//   4. SLOW clients that send their bodies a byte at a time: how long a new request waits for
//      its answer, and how long until the slow ones are cut off;
//   5. the board under load while its Redis and then one of its workers are killed with
//      SIGKILL: the requests in the outage fail, and no accepted report may be lost.
// Afterwards every accepted report must be on the board: each player's best is the highest
// level that the service accepted for them, no more, and no less than the highest it answered.
//   BOARD_LOAD_SECONDS (30), BOARD_LOAD_CONNECTIONS (200), BOARD_LOAD_WORKERS (1; make WORKERS=),
//   BOARD_LOAD_MANY (1000), BOARD_LOAD_SLOW (1200), BOARD_LOAD_PLAYERS (2000),
//   BOARD_LOAD_GENERATORS (4), BOARD_LOAD_PHASES (floor,board,many,slow,kill)
import { fork, spawn } from 'node:child_process';
import { mkdtempSync, rmSync, readFileSync, readdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { connect } from 'node:net';
import { once } from 'node:events';
import { fileURLToPath } from 'node:url';
import { setTimeout as sleep } from 'node:timers/promises';
import autocannon from 'autocannon';
import { redisIn } from '../src/data_lock.js';
import { freePort } from '../src/redis_process.js';

const here = dirname(fileURLToPath(import.meta.url));
const setting = (name, fallback) => Number(process.env[name] || fallback);
const SECONDS = setting('BOARD_LOAD_SECONDS', 30);
const CONNECTIONS = setting('BOARD_LOAD_CONNECTIONS', 200);
const WORKERS = setting('BOARD_LOAD_WORKERS', 1);
const MANY = setting('BOARD_LOAD_MANY', 1000);
const SLOW = setting('BOARD_LOAD_SLOW', 1200);
const PLAYERS = setting('BOARD_LOAD_PLAYERS', 2000);
const GENERATORS = setting('BOARD_LOAD_GENERATORS', 4);
const PHASES = (process.env.BOARD_LOAD_PHASES || 'floor,board,many,slow,kill').split(',');
const FINAL_LEVEL = 250;
const unlimited = '1000000000';

// ---- a generator: one autocannon in a process of its own, told what to do by the main one.

async function generate({ url, connections, seconds, players }) {
  const accepted = new Map(); // player id → highest accepted level
  const sent = new Map(); // player id → highest level sent, answered or not
  const answers = {};
  const count = (key) => (answers[key] = (answers[key] ?? 0) + 1);
  const requests = players
    ? [
        {
          method: 'POST',
          path: '/v1/boards/level',
          setupRequest: (req, context) => {
            const player = players[Math.floor(Math.random() * players.length)];
            const best = 1 + Math.floor(Math.random() * FINAL_LEVEL);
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
            accepted.set(id, Math.max(accepted.get(id) ?? 0, best));
          },
        },
        { method: 'GET', path: '/v1/boards/level?limit=10', onResponse: (status) => count(`read ${status}`) },
      ]
    : [{ method: 'GET', path: '/', onResponse: (status) => count(`hello ${status}`) }];
  const result = await autocannon({ url, connections, duration: seconds, requests });
  return {
    requests: result.requests.total,
    rps: result.requests.total / result.duration,
    p50: result.latency.p50,
    p99: result.latency.p99,
    max: result.latency.max,
    errors: result.errors,
    timeouts: result.timeouts,
    non2xx: result.non2xx,
    answers,
    accepted: [...accepted],
    sent: [...sent],
  };
}

/** `connections` clients over the generators; their figures put together. */
async function drive({ url, connections, seconds, players }) {
  const n = Math.max(1, Math.min(GENERATORS, connections));
  const parts = await Promise.all(Array.from({ length: n }, async (_, i) => {
    const child = fork(fileURLToPath(import.meta.url), ['--generate'], { stdio: 'inherit' });
    const share = Math.floor(connections / n) + (i < connections % n ? 1 : 0);
    child.send({ url, connections: share, seconds, players });
    const [answer] = await once(child, 'message');
    return answer;
  }));
  const merge = (key) => {
    const m = new Map();
    for (const p of parts) for (const [id, best] of p[key]) m.set(id, Math.max(m.get(id) ?? 0, best));
    return m;
  };
  const answers = {};
  for (const p of parts) for (const [k, v] of Object.entries(p.answers)) answers[k] = (answers[k] ?? 0) + v;
  const sum = (key) => parts.reduce((a, p) => a + p[key], 0);
  return {
    requests: sum('requests'),
    rps: Math.round(sum('rps')),
    // Each generator's percentile; the highest of them stands for all (never better than true).
    p50: Math.max(...parts.map((p) => p.p50)),
    p99: Math.max(...parts.map((p) => p.p99)),
    max: Math.max(...parts.map((p) => p.max)),
    errors: sum('errors'),
    timeouts: sum('timeouts'),
    non2xx: sum('non2xx'),
    answers,
    accepted: merge('accepted'),
    sent: merge('sent'),
  };
}

async function startProcess(script, env, pattern) {
  const child = spawn(process.execPath, [script], { env: { ...process.env, ...env }, stdio: ['ignore', 'pipe', 'pipe'] });
  let err = '';
  child.stderr.on('data', (c) => {
    err += c;
    if (err.length > 100_000) err = err.slice(-50_000);
  });
  const exited = once(child, 'exit');
  const url = await new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (c) => {
      out += c;
      const m = pattern.exec(out);
      if (m) resolve(m[1]);
    });
    exited.then(([code]) => reject(new Error(`${script} exited with ${code}: ${err.slice(-2000)}`)));
  });
  return { url, child, errors: () => err, stop: async () => (child.kill('SIGTERM'), await exited) };
}

async function startBoard(workers, { dir = mkdtempSync(join(tmpdir(), 'board-load-')), port = 0 } = {}) {
  const board = await startProcess(join(here, '../bin/board.js'), {
    BOARD_HOST: '127.0.0.1',
    BOARD_PORT: String(port),
    BOARD_DATA: dir,
    BOARD_REDIS_URL: '',
    BOARD_LOG_LEVEL: 'warn',
    BOARD_WORKERS: String(workers),
    BOARD_RATE_PER_ADDRESS: unlimited, // every client here has the one loopback address
    BOARD_RATE_PER_TOKEN: unlimited,
    BOARD_RATE_REGISTER_PER_ADDRESS: unlimited,
    BOARD_REPORT_INTERVAL_MS: '0', // the clients report random levels as fast as they can
    BOARD_MAX_CONNECTIONS: '10000',
  }, /^board: (\S+)$/m);
  return {
    ...board,
    dir,
    async stop({ keep = false } = {}) {
      await board.stop();
      if (!keep) rmSync(dir, { recursive: true, force: true });
    },
  };
}

const startHello = (workers) => startProcess(join(here, 'hello.js'), { BOARD_WORKERS: String(workers) }, /^hello: (\S+)$/m);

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

async function registerPlayers(url) {
  return inBatches(PLAYERS, 50, async () => {
    const res = await fetch(`${url}/v1/players`, { method: 'POST' });
    if (res.status !== 201) throw new Error(`registration answered ${res.status}`);
    return res.json();
  });
}

/** Problems with the accepted reports: each must be on the board. */
async function checkReports(url, players, run) {
  const problems = [];
  let cutOff = 0;
  await inBatches(players.length, 50, async (i) => {
    const p = players[i];
    const res = await fetch(`${url}/v1/players/me`, { headers: { authorization: `Bearer ${p.token}` } });
    const me = await res.json();
    const least = run.accepted.get(p.id) ?? 0;
    const most = run.sent.get(p.id) ?? 0;
    const best = me.best ?? 0;
    if (best < least || best > most) problems.push(`${p.id}: board ${me.best}, accepted up to ${least}, sent up to ${most}`);
    if (best > least) ++cutOff;
  });
  return { problems, cutOff };
}

const figures = (run) => ({
  requests: run.requests,
  'requests/s': run.rps,
  'latency p50 ms': run.p50,
  'latency p99 ms': run.p99,
  'latency max ms': run.max,
  errors: run.errors,
  timeouts: run.timeouts,
  'non-2xx': run.non2xx,
  'accepted reports': [...run.accepted.values()].length ? run.answers['report 200'] ?? 0 : 0,
  answers: run.answers,
});

const workerPids = (boardPid) =>
  readdirSync('/proc').filter((d) => {
    try {
      return readFileSync(`/proc/${d}/stat`, 'latin1').split(') ')[1].split(' ')[1] === String(boardPid) &&
        readFileSync(`/proc/${d}/cmdline`, 'latin1').includes('board.js');
    } catch {
      return false;
    }
  }).map(Number);

/** One board run: players, the load, the check. `during` runs beside the load. */
async function boardRun(label, workers, connections, { port = 0, during = async () => {} } = {}) {
  let board = await startBoard(workers, { port });
  try {
    const players = await registerPlayers(board.url);
    console.log(`load: ${label}: ${connections} clients on ${workers} worker(s) for ${SECONDS} s`);
    const [run] = await Promise.all([
      drive({ url: board.url, connections, seconds: SECONDS, players }),
      during(board, (replacement) => (board = replacement)),
    ]);
    const { problems, cutOff } = await checkReports(board.url, players, run);
    console.log(JSON.stringify({ ...figures(run), 'players whose best came from a report cut off at the end': cutOff }, null, 2));
    return { run, problems };
  } finally {
    await board.stop();
  }
}

async function floorRun(workers) {
  const hello = await startHello(workers);
  try {
    const run = await drive({ url: hello.url, connections: CONNECTIONS, seconds: SECONDS });
    console.log(`load: floor: fastify's hello world on ${workers} worker(s): ${run.rps} requests/s, p99 ${run.p99} ms`);
    return run;
  } finally {
    await hello.stop();
  }
}

/** SLOW clients that promise a body and send a byte of it every second. */
async function slowRun() {
  const board = await startBoard(WORKERS);
  try {
    const { port } = new URL(board.url);
    const reg = await (await fetch(`${board.url}/v1/players`, { method: 'POST' })).json();
    console.log(`load: slow: ${SLOW} clients that send a byte a second, on ${WORKERS} worker(s)`);
    const started = Date.now();
    const sockets = await inBatches(SLOW, 100, async () => {
      const s = connect(Number(port), '127.0.0.1');
      s.on('error', () => {});
      await once(s, 'connect');
      s.write(`POST /v1/boards/level HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer ${reg.token}\r\n` +
        'Content-Type: application/json\r\nContent-Length: 600\r\n\r\n{');
      s.closedAt = new Promise((resolve) => s.on('close', () => resolve(Date.now())));
      return s;
    });
    const drip = setInterval(() => sockets.forEach((s) => s.writable && s.write(' ')), 1000);
    await sleep(2000);
    const asked = Date.now();
    const res = await fetch(`${board.url}/v1/boards/level`, { signal: AbortSignal.timeout(30_000) }).catch((e) => ({ status: e.name }));
    const answeredMs = Date.now() - asked;
    const closed = await Promise.race([Promise.all(sockets.map((s) => s.closedAt)), sleep(60_000).then(() => null)]);
    clearInterval(drip);
    sockets.forEach((s) => s.destroy());
    const cutOffS = closed ? (Math.max(...closed) - started) / 1000 : null;
    console.log(JSON.stringify({ 'slow clients': SLOW, 'a new request answered': res.status,
      'answered in ms': answeredMs, 'all slow clients cut off within s': cutOffS }, null, 2));
    const problems = [];
    if (res.status !== 200 || answeredMs > 2000) problems.push(`a new request: ${res.status} in ${answeredMs} ms`);
    if (cutOffS === null || cutOffS > 30) problems.push(`the slow clients were cut off after ${cutOffS ?? 'more than 60'} s`);
    return problems;
  } finally {
    await board.stop();
  }
}

async function main() {
  const summary = {};
  const problems = [];
  const floor = {};
  if (PHASES.includes('floor')) {
    floor[1] = (await floorRun(1)).rps;
    if (WORKERS > 1) floor[WORKERS] = (await floorRun(WORKERS)).rps;
  }
  const requestsFailed = (label, run) => {
    if (run.errors || run.timeouts || run.non2xx) problems.push(`${label}: requests failed`);
  };
  if (PHASES.includes('board')) {
    const one = await boardRun('board', 1, CONNECTIONS);
    requestsFailed('board on 1 worker', one.run);
    problems.push(...one.problems);
    summary['board on 1 worker, requests/s'] = one.run.rps;
    if (floor[1]) summary['… to the floor on 1 worker'] = +(one.run.rps / floor[1]).toFixed(2);
    if (WORKERS > 1) {
      const many = await boardRun('board', WORKERS, CONNECTIONS);
      requestsFailed(`board on ${WORKERS} workers`, many.run);
      problems.push(...many.problems);
      summary[`board on ${WORKERS} workers, requests/s`] = many.run.rps;
      summary[`… to 1 worker`] = +(many.run.rps / one.run.rps).toFixed(2);
      if (floor[WORKERS]) summary[`… per worker to the floor on ${WORKERS} workers`] = +(many.run.rps / floor[WORKERS]).toFixed(2);
    }
  }
  if (PHASES.includes('many')) {
    const { run, problems: lost } = await boardRun('many', WORKERS, MANY);
    requestsFailed(`${MANY} clients`, run);
    problems.push(...lost);
    summary[`${MANY} clients on ${WORKERS} worker(s): p99 ms`] = run.p99;
    summary[`${MANY} clients on ${WORKERS} worker(s): errors`] = run.errors + run.timeouts + run.non2xx;
  }
  if (PHASES.includes('slow')) problems.push(...(await slowRun()));
  if (PHASES.includes('kill')) {
    // A quarter of the way in the board's Redis is killed, half way one of the workers, three
    // quarters the whole service; the board starts Redis and the worker again itself, and the
    // service is started again here on the same data and port.
    const quarter = (SECONDS * 1000) / 4;
    const { run, problems: lost } = await boardRun('kill', WORKERS, CONNECTIONS, {
      port: await freePort(),
      during: async (board, replace) => {
        await sleep(quarter);
        for (const pid of redisIn(board.dir)) process.kill(pid, 'SIGKILL');
        console.log("load: kill: the board's Redis killed with SIGKILL");
        await sleep(quarter);
        const [worker] = WORKERS > 1 ? workerPids(board.child.pid) : [];
        if (worker) {
          process.kill(worker, 'SIGKILL');
          console.log('load: kill: a worker killed with SIGKILL');
        }
        await sleep(quarter);
        board.child.kill('SIGKILL');
        await once(board.child, 'exit').catch(() => {});
        console.log('load: kill: the service killed with SIGKILL, started again');
        replace(await startBoard(WORKERS, { dir: board.dir, port: Number(new URL(board.url).port) }));
      },
    });
    problems.push(...lost);
    summary['kill: accepted reports lost'] = lost.length;
    summary['kill: requests that failed in the outages'] = run.errors + run.timeouts + run.non2xx;
  }
  console.log(JSON.stringify(summary, null, 2));
  if (problems.length) {
    console.error(`load: ${problems.length} problems, first: ${problems.slice(0, 5).join('; ')}`);
    process.exitCode = 1;
  } else {
    console.log('load: every accepted report is on the board');
  }
}

if (process.argv[2] === '--generate') {
  process.once('message', async (job) => {
    process.send(await generate(job));
    process.exit(0);
  });
} else {
  main().catch((err) => {
    console.error(`load: ${err.stack ?? err.message}`);
    process.exit(1);
  });
}
