import { test } from 'node:test';
import assert from 'node:assert/strict';
import { setTimeout as sleep } from 'node:timers/promises';
import { startBoard } from './board_fixture.js';

test('each token has its own rate limit, and refused tokens do not spend it', async (t) => {
  const board = await startBoard({ env: { BOARD_RATE_PER_TOKEN: '3', BOARD_RATE_WINDOW_MS: '2000' } });
  t.after(() => board.close());
  const a = await board.register('aaa');
  const b = await board.register('bbb');
  const stranger = `${a.id}.${'A'.repeat(43)}`;
  for (let i = 0; i < 5; ++i) {
    assert.equal((await board.call('GET', '/v1/players/me', { token: stranger })).status, 401);
  }
  for (let i = 0; i < 3; ++i) assert.equal((await board.report(a.token, 10 + i)).status, 200);
  const over = await board.report(a.token, 99);
  assert.equal(over.status, 429);
  assert.match(over.json.error, /^too many requests, try again in \d s$/);
  assert.ok(Number(over.headers.get('retry-after')) >= 1);
  assert.equal((await board.call('GET', '/v1/players/me', { token: b.token })).status, 200);
  // The refused report was not kept.
  const best = async () => (await board.call('GET', '/v1/boards/level')).json.entries[0].best;
  assert.equal(await best(), 12);
  // A new window lets the player in again.
  let status = 429;
  for (let i = 0; i < 100 && status === 429; ++i) {
    await sleep(100);
    status = (await board.report(a.token, 99)).status;
  }
  assert.equal(status, 200);
  assert.equal(await best(), 99);
});

test('each address has a rate limit over all routes, and a lower one for registrations', async (t) => {
  const board = await startBoard({
    env: { BOARD_RATE_PER_ADDRESS: '6', BOARD_RATE_REGISTER_PER_ADDRESS: '2' },
  });
  t.after(() => board.close());
  assert.equal((await board.call('POST', '/v1/players')).status, 201);
  assert.equal((await board.call('POST', '/v1/players')).status, 201);
  const third = await board.call('POST', '/v1/players');
  assert.equal(third.status, 429);
  for (const path of ['/v1/health', '/v1/boards/level', '/v1/nowhere']) {
    assert.notEqual((await board.call('GET', path)).status, 429, path);
  }
  // A forwarded-for header from a client that is not a trusted proxy changes nothing.
  const res = await board.call('GET', '/v1/health', { headers: { 'x-forwarded-for': '203.0.113.9' } });
  assert.equal(res.status, 429);
  assert.equal((await board.call('GET', '/v1/boards/level')).status, 429);
});

test('the limits hold for requests that arrive at once: exactly the allowance passes', async (t) => {
  const board = await startBoard({ env: { BOARD_RATE_PER_ADDRESS: '12', BOARD_RATE_PER_TOKEN: '3' } });
  t.after(() => board.close());
  const p = await board.register('many');
  const reports = await Promise.all(Array.from({ length: 6 }, (_, i) => board.report(p.token, 10 + i)));
  assert.deepEqual(reports.map((r) => r.status).sort(), [200, 200, 200, 429, 429, 429]);
  // One request of the address is spent by the registration, six by the reports.
  const reads = await Promise.all(Array.from({ length: 8 }, () => board.call('GET', '/v1/boards/level')));
  assert.deepEqual(reads.map((r) => r.status).sort(), [200, 200, 200, 200, 200, 429, 429, 429]);
});

test('behind a trusted proxy the limit is per forwarded block: IPv4 by /24, IPv6 by /64', async (t) => {
  const board = await startBoard({ env: { BOARD_RATE_PER_ADDRESS: '2', BOARD_TRUST_PROXY: '127.0.0.1' } });
  t.after(() => board.close());
  const from = (address) => board.call('GET', '/v1/health', { headers: { 'x-forwarded-for': address } });
  // Two addresses of one block share its allowance; the next block has its own.
  for (const [first, second, next] of [
    ['203.0.113.1', '203.0.113.254', '203.0.114.1'],
    ['2001:db8:1:2::1', '2001:DB8:1:2:ffff::9', '2001:db8:1:3::1'],
    ['198.51.100.7', '::ffff:198.51.100.8', '198.51.101.7'],
  ]) {
    assert.equal((await from(first)).status, 200, first);
    assert.equal((await from(second)).status, 200, second);
    assert.equal((await from(first)).status, 429, `${first} after ${second}`);
    assert.equal((await from(next)).status, 200, next);
  }
});

test('cross-origin requests are allowed for the web build\'s origin only', async (t) => {
  const origin = 'http://127.0.0.1:8080';
  const board = await startBoard({ env: { BOARD_CORS_ORIGIN: origin } });
  const plain = await startBoard();
  t.after(() => Promise.all([board.close(), plain.close()]));

  const get = (b, from) => b.call('GET', '/v1/boards/level', { headers: { origin: from } });
  assert.equal((await get(board, origin)).headers.get('access-control-allow-origin'), origin);
  assert.equal((await get(board, 'http://elsewhere.test')).headers.get('access-control-allow-origin'), null);
  assert.equal((await get(plain, origin)).headers.get('access-control-allow-origin'), null);

  const preflight = await board.call('OPTIONS', '/v1/boards/level', {
    headers: {
      origin,
      'access-control-request-method': 'POST',
      'access-control-request-headers': 'authorization,content-type',
    },
  });
  assert.equal(preflight.status, 204);
  assert.equal(preflight.headers.get('access-control-allow-origin'), origin);
  assert.match(preflight.headers.get('access-control-allow-headers'), /Authorization/);
  assert.match(preflight.headers.get('access-control-allow-methods'), /POST/);

  // Any other origin gets no CORS header at all, in a preflight or an answer, whatever its status.
  for (const [method, path, headers] of [
    ['OPTIONS', '/v1/boards/level', { 'access-control-request-method': 'POST' }],
    ['GET', '/v1/boards/level', {}],
    ['GET', '/v1/nowhere', {}],
    ['POST', '/v1/boards/level', {}],
  ]) {
    const res = await board.call(method, path, { headers: { origin: 'http://elsewhere.test', ...headers } });
    const cors = [...res.headers.keys()].filter((k) => k.startsWith('access-control-'));
    assert.deepEqual(cors, [], `${method} ${path}`);
  }
});

test('the logs never hold a token, whatever the answer', async (t) => {
  const board = await startBoard({ env: { BOARD_RATE_PER_TOKEN: '2' } });
  t.after(() => board.close());
  const p = await board.register('log');
  const secret = p.token.split('.')[1];
  const wrong = `${p.id}.${'B'.repeat(43)}`;
  await board.report(p.token, 5); // 200
  await board.call('POST', '/v1/boards/level', { token: p.token, body: { best: 0 } }); // 400
  await board.call('GET', '/v1/players/me', { token: wrong }); // 401
  await board.call('GET', '/v1/players/me', { token: p.token }); // 429
  await board.call('GET', `/v1/boards/level?token=${encodeURIComponent('x')}`); // 400
  const log = board.logLines.join('');
  assert.match(log, /request completed/); // the requests were logged
  assert.ok(!log.includes(secret), 'a token in the log');
  assert.ok(!log.includes('B'.repeat(43)), 'a refused token in the log');
  assert.ok(!/authorization/i.test(log), 'an authorization header in the log');
});

test('a Redis that is away or hung gives 503 at once, and the outage is logged once', async (t) => {
  const board = await startBoard();
  t.after(() => board.close());
  const p = await board.register('off');
  assert.deepEqual((await board.call('GET', '/v1/health')).json, { status: 'ok' });
  const outageLines = () => board.logLines.filter((l) => /the board store (fails|works again)/.test(l));

  for (const [away, back] of [
    [() => board.pauseRedis(), () => board.resumeRedis()],
    [() => board.stopRedis(), () => board.restartRedis()],
  ]) {
    await away();
    for (let i = 0; i < 10; ++i) {
      const [health, top, report] = await Promise.all([
        board.call('GET', '/v1/health'),
        board.call('GET', '/v1/boards/level'),
        board.report(p.token, 7),
      ]);
      assert.deepEqual([health.status, health.json.status], [503, 'unavailable']);
      for (const res of [top, report]) {
        assert.deepEqual([res.status, res.json], [503, { error: 'the board is unavailable, try again later' }]);
      }
    }
    await back();
    let status = 503;
    for (let i = 0; i < 100 && status !== 200; ++i) status = (await board.report(p.token, 7)).status;
    assert.equal(status, 200);
    assert.equal((await board.call('GET', '/v1/health')).status, 200);
    assert.deepEqual(outageLines().map((l) => /fails/.test(l)), [true, false]);
    board.logLines.length = 0;
  }
});

test('an unknown route or method answers 404 with a reason', async (t) => {
  const board = await startBoard();
  t.after(() => board.close());
  for (const [method, path] of [['GET', '/'], ['GET', '/v2/boards/level'], ['DELETE', '/v1/boards/level']]) {
    const res = await board.call(method, path);
    assert.deepEqual([res.status, res.json], [404, { error: 'no such route' }], `${method} ${path}`);
  }
});
