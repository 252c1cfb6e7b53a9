// What reaches the service before a route does: slow and malformed requests, too many
// connections, bodies that are not strict UTF-8 JSON.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { connect } from 'node:net';
import { once } from 'node:events';
import { startBoard } from './board_fixture.js';

/** A raw connection to the board; `answer` is everything it sent until it closed. */
function rawClient(url) {
  const { port } = new URL(url);
  const socket = connect(Number(port), '127.0.0.1');
  let text = '';
  socket.on('data', (c) => (text += c));
  socket.on('error', () => {});
  const closed = once(socket, 'close').then(() => text);
  return { socket, answer: () => closed, connected: once(socket, 'connect') };
}

const statusAndBody = (text) => {
  const [head, body] = text.split('\r\n\r\n');
  return [Number(head.split(' ')[1]), JSON.parse(body)];
};

test('what the HTTP parser refuses is answered in the service\'s one-line shape', async (t) => {
  const board = await startBoard();
  t.after(() => board.close());
  for (const [raw, status, reason] of [
    ['GET / HTTP/1.1\r\nHost: x\r\nBad Header\r\n\r\n', 400, 'the request is not valid HTTP'],
    ['BREW /pot HTTP/1.1\r\n\r\n', 400, 'the request is not valid HTTP'],
    [`GET / HTTP/1.1\r\nHost: x\r\nX: ${'a'.repeat(20_000)}\r\n\r\n`, 431, "the request's headers are too large"],
  ]) {
    const client = rawClient(board.url);
    client.socket.write(raw);
    assert.deepEqual(statusAndBody(await client.answer()), [status, { error: reason }], raw.slice(0, 30));
  }
});

test('a slow client is cut off while the others are answered, and connections are capped', async (t) => {
  const board = await startBoard({
    env: { BOARD_REQUEST_TIMEOUT_MS: '1500', BOARD_HEADERS_TIMEOUT_MS: '1000', BOARD_MAX_CONNECTIONS: '30' },
  });
  t.after(() => board.close());
  const p = await board.register('slo');
  // Twenty clients that promise a body and send it a byte at a time.
  const slow = Array.from({ length: 20 }, () => rawClient(board.url));
  await Promise.all(slow.map((c) => c.connected));
  for (const c of slow) {
    c.socket.write(`POST /v1/boards/level HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer ${p.token}\r\n` +
      'Content-Type: application/json\r\nContent-Length: 600\r\n\r\n{');
  }
  const drip = setInterval(() => slow.forEach((c) => c.socket.writable && c.socket.write(' ')), 200);
  t.after(() => clearInterval(drip));
  assert.equal((await board.call('GET', '/v1/boards/level')).status, 200);
  const answers = await Promise.all(slow.map((c) => c.answer()));
  for (const a of answers) assert.deepEqual(statusAndBody(a), [408, { error: 'the request did not arrive in time' }]);
  clearInterval(drip);

  // A client that sends only part of its headers is cut off by the headers' timeout.
  const partial = rawClient(board.url);
  partial.socket.write('GET /v1/health HTTP/1.1\r\nHost: x\r\n');
  assert.equal(statusAndBody(await partial.answer())[0], 408);

  // Past the cap a new connection is closed at once; the ones held are not disturbed.
  const held = Array.from({ length: 30 }, () => rawClient(board.url));
  await Promise.all(held.map((c) => c.connected));
  const extra = rawClient(board.url);
  assert.equal(await extra.answer(), '');
  held[0].socket.write('GET /v1/health HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n');
  assert.match(await held[0].answer(), /^HTTP\/1.1 200 /);
  held.forEach((c) => c.socket.destroy());
});

test('a body must be UTF-8 JSON that names each key once, and never "__proto__"', async (t) => {
  const board = await startBoard();
  t.after(() => board.close());
  const p = await board.register('utf');
  const json = 'application/json';
  const cases = [
    ['{"best": 3, "best": 250}', json, 400, 'the body holds the key "best" twice'],
    ['{"best": 3, "\\u0062est": 250}', json, 400, 'the body holds the key "best" twice'],
    ['{"__proto__": {"best": 250}, "best": 3}', json, 400, 'the body may not hold the key "__proto__"'],
    ['{"best": 3, "x": [{"__proto__": 1}]}', json, 400, 'the body may not hold the key "__proto__"'],
    [Buffer.from([0x7b, 0x22, 0x62, 0xff, 0x22, 0x3a, 0x33, 0x7d]), json, 400, 'the body is not valid UTF-8'],
    [Buffer.from('{"best": "\xe9"}', 'latin1'), json, 400, 'the body is not valid UTF-8'],
    ['{"best": 3}', `${json}; charset=iso-8859-1`, 415, 'the body must be UTF-8, not iso-8859-1'],
    ['{"best": 3', json, 400, 'the body is not JSON'],
  ];
  for (const [body, type, status, reason] of cases) {
    const res = await board.call('POST', '/v1/boards/level', { token: p.token, body, headers: { 'content-type': type } });
    assert.deepEqual([res.status, res.json], [status, { error: reason }], String(body));
  }
  assert.equal((await board.call('GET', '/v1/players/me', { token: p.token })).json.best, null);
  // A name with invalid UTF-8 is refused, not stored as U+FFFD.
  const name = Buffer.concat([Buffer.from('{"name": "AB'), Buffer.from([0xc3]), Buffer.from('"}')]);
  assert.equal((await board.call('POST', '/v1/players', { body: name })).status, 400);
  for (const type of [`${json}; charset=utf-8`, `${json}; charset="UTF-8"`, `${json};charset=utf8`]) {
    const res = await board.call('POST', '/v1/boards/level', { token: p.token, body: '{"best": 3}', headers: { 'content-type': type } });
    assert.equal(res.status, 200, type);
  }
});
