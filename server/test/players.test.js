import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startBoard } from './board_fixture.js';

let board;
before(async () => (board = await startBoard({ through: 'inject' })));
after(() => board.close());

test('registration gives a random id and a token that only the player holds', async () => {
  const a = await board.call('POST', '/v1/players'); // no body at all
  const b = await board.register('zed');
  assert.equal(a.status, 201);
  assert.match(a.json.id, /^[0-9a-f]{32}$/);
  assert.notEqual(a.json.id, b.id);
  assert.notEqual(a.json.token, b.token);
  assert.equal(a.json.name, '');
  assert.equal(b.name, 'ZED');

  // Redis holds a hash of the token, never the token or its secret.
  const secret = b.token.split('.')[1];
  for (const key of await board.keys()) {
    const type = await board.redis.type(key);
    const dump = type === 'hash' ? JSON.stringify(await board.redis.hgetall(key)) : '';
    assert.ok(!dump.includes(secret), `${key} holds the token`);
  }

  const me = await board.call('GET', '/v1/players/me', { token: b.token });
  assert.equal(me.status, 200);
  assert.deepEqual(me.json, { id: b.id, name: 'ZED', best: null, date: null, rank: null });
});

test('the name follows the game rule and is kept in capitals', async () => {
  const p = await board.register();
  const set = await board.call('PUT', '/v1/players/me/name', { token: p.token, body: { name: 'léa' } });
  assert.equal(set.status, 200);
  assert.deepEqual(set.json, { id: p.id, name: 'LÉA' });
  const me = await board.call('GET', '/v1/players/me', { token: p.token });
  assert.equal(me.json.name, 'LÉA');

  const refused = [
    [{ name: 'ab' }, 'name must be 3 to 6 characters'],
    [{ name: 'abcdefg' }, 'name must be 3 to 6 characters'],
    [{ name: 'a\tb\tc' }, 'name must not hold a control character (U+0009)'],
    [{ name: 42 }, 'body/name must be string'],
    [{ name: '' }, 'body/name must NOT have fewer than 1 characters'],
    [{}, "body must have required property 'name'"],
    [{ name: 'abc', admin: true }, 'body must NOT have additional properties'],
  ];
  for (const [body, reason] of refused) {
    const res = await board.call('PUT', '/v1/players/me/name', { token: p.token, body });
    assert.equal(res.status, 400, JSON.stringify(body));
    assert.deepEqual(res.json, { error: reason });
  }
  const bad = await board.call('POST', '/v1/players', { body: { name: 'x' } });
  assert.equal(bad.status, 400);
  assert.equal((await board.call('GET', '/v1/players/me', { token: p.token })).json.name, 'LÉA');
});

test('routes that act for a player want that player\'s own token', async () => {
  const p = await board.register('own');
  const [id, secret] = p.token.split('.');
  const flipped = secret.slice(0, -1) + (secret.endsWith('A') ? 'B' : 'A');
  const other = await board.register('oth');
  const headers = [
    [undefined, 'a bearer token is needed'],
    ['', 'a bearer token is needed'],
    [`Basic ${p.token}`, 'the bearer token is not valid'],
    [`Bearer ${id}`, 'the bearer token is not valid'],
    [`Bearer ${id}.${flipped}`, 'the bearer token is not valid'],
    [`Bearer ${'0'.repeat(32)}.${secret}`, 'the bearer token is not valid'], // no such player
    [`Bearer ${other.id}.${secret}`, 'the bearer token is not valid'], // a secret on another id
    [`Bearer ${p.token}x`, 'the bearer token is not valid'],
    [`Bearer  ${p.token}`, 'the bearer token is not valid'],
  ];
  const routes = [
    ['GET', '/v1/players/me'],
    ['PUT', '/v1/players/me/name', { name: 'abc' }],
    ['POST', '/v1/boards/level', { best: 5 }],
    ['GET', '/v1/players/me/achievements'],
    ['POST', '/v1/players/me/achievements', { ids: ['vorlix.achieve.n01'] }],
  ];
  for (const [method, path, body] of routes) {
    for (const [authorization, reason] of headers) {
      const res = await board.call(method, path, {
        body,
        headers: authorization === undefined ? {} : { authorization },
      });
      assert.equal(res.status, 401, `${method} ${path} with ${authorization}`);
      assert.deepEqual(res.json, { error: reason });
      assert.equal(res.headers.get('www-authenticate'), 'Bearer');
    }
  }
  assert.equal((await board.call('GET', '/v1/players/me', { headers: { authorization: `bearer ${p.token}` } })).status, 200);
  // The token is checked before the body: a stranger learns nothing from the validation.
  const res = await board.call('POST', '/v1/boards/level', { body: { best: 'x' } });
  assert.equal(res.status, 401);
  // Nothing was changed by the refused requests.
  const me = await board.call('GET', '/v1/players/me', { token: p.token });
  assert.deepEqual(me.json, { id: p.id, name: 'OWN', best: null, date: null, rank: null });
});

test('a registration repeated with its idempotency key gives the same player, once', async () => {
  const key = 'k0123456789abcdef-_';
  const first = await board.call('POST', '/v1/players', { body: { name: 'kay' }, headers: { 'Idempotency-Key': key } });
  // The answer was lost: the client asks again with the same key (another name, even).
  const again = await board.call('POST', '/v1/players', { body: { name: 'other' }, headers: { 'Idempotency-Key': key } });
  assert.equal(first.status, 201);
  assert.equal(again.status, 201);
  assert.equal(again.json.id, first.json.id);
  assert.equal(again.json.name, 'KAY');
  // The repeat's token is the player's now; the lost one is not.
  assert.equal((await board.call('GET', '/v1/players/me', { token: again.json.token })).status, 200);
  assert.equal((await board.call('GET', '/v1/players/me', { token: first.json.token })).status, 401);
  const ttl = await board.redis.ttl(`registration:{${key}}`);
  assert.ok(ttl > 0 && ttl <= 86400, `ttl ${ttl}`);

  // A registration with the key still being made: the repeat is told to come back.
  await board.redis.set('registration:{k-being-made-0123456}', 'ab'.repeat(16), 'EX', 60);
  const early = await board.call('POST', '/v1/players', { headers: { 'Idempotency-Key': 'k-being-made-0123456' } });
  assert.equal(early.status, 409);

  // Another key, or none, is another player.
  const other = await board.call('POST', '/v1/players', { headers: { 'Idempotency-Key': `${key}x` } });
  assert.notEqual(other.json.id, first.json.id);
  for (const bad of ['short', 'a'.repeat(65), 'with space in it!', 'line\u00e9break-0123456']) {
    const res = await board.call('POST', '/v1/players', { headers: { 'Idempotency-Key': bad } });
    assert.equal(res.status, 400, bad);
  }
});
