import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startBoard } from './board_fixture.js';
import { CODE_ALPHABET, normalCode } from '../src/routes/progress.js';

let board;
let clock = Date.now();
before(async () => (board = await startBoard({ env: { BOARD_RATE_TRANSFER_PER_ADDRESS: '6' }, now: () => clock, through: 'inject' })));
after(() => board.close());

const progress = (fields = {}) => ({ LEVEL: 12, LEVEL_PLAYED: 11, LevelCount: 11, Life: 3, PlayerName: 'ALICE',
  Achievement1: 1, Achievement2: 1, ...fields });
const put = (token, version, p) => board.call('PUT', '/v1/players/me/progress', { token, body: { version, progress: p } });
const get = (token) => board.call('GET', '/v1/players/me/progress', { token });
const take = (code) => board.call('POST', `/v1/transfer/${encodeURIComponent(code)}`);

test('the copy is kept by version: an older or equal one never replaces a newer one', async () => {
  const p = await board.register('alice');
  assert.deepEqual((await get(p.token)).json, { version: 0, progress: null });

  const first = await put(p.token, 3, progress());
  assert.equal(first.status, 200);
  assert.deepEqual(first.json, { version: 3, progress: progress() });

  for (const older of [3, 2, 1]) {
    const res = await put(p.token, older, progress({ LEVEL: 1 }));
    assert.equal(res.status, 409, `version ${older}`);
    assert.equal(res.json.version, 3);
    assert.deepEqual(res.json.progress, progress());
  }
  const newer = await put(p.token, 4, progress({ LEVEL: 13 }));
  assert.equal(newer.status, 200);
  assert.deepEqual((await get(p.token)).json, { version: 4, progress: progress({ LEVEL: 13 }) });

  // Another player's copy is another's.
  const q = await board.register('bob');
  assert.deepEqual((await get(q.token)).json, { version: 0, progress: null });
  assert.equal((await get(undefined)).status, 401);
  assert.equal((await put(undefined, 9, progress())).status, 401);
});

test('a copy of another shape, out of range or over 4 KB is refused and changes nothing', async () => {
  const p = await board.register('shape');
  await put(p.token, 1, progress());
  const refused = [
    [{ version: 2, progress: progress({ LEVEL: 0 }) }, 400],
    [{ version: 2, progress: progress({ LEVEL: 1201 }) }, 400],
    [{ version: 2, progress: progress({ LEVEL: '12' }) }, 400],
    [{ version: 2, progress: progress({ Achievement3: 2 }) }, 400],
    [{ version: 2, progress: progress({ SOUND_ON: 0 }) }, 400],
    [{ version: 2, progress: progress({ PlayerName: 'x'.repeat(65) }) }, 400],
    [{ version: 0, progress: progress() }, 400],
    [{ version: 2.5, progress: progress() }, 400],
    [{ version: 2 }, 400],
    [{ version: 2, progress: [] }, 400],
    [{ version: 2, progress: progress(), extra: 1 }, 400],
    ['{"version": 2, "progress": ', 400],
    [{ version: 2, progress: progress(), pad: 'x'.repeat(4100) }, 413],
  ];
  for (const [body, status] of refused) {
    const res = await board.call('PUT', '/v1/players/me/progress', { token: p.token, body });
    assert.equal(res.status, status, JSON.stringify(body).slice(0, 80));
    assert.equal(typeof res.json.error, 'string');
  }
  // Up to 4 KB is taken (a copy bigger than the other routes' bodies).
  const big = await board.call('PUT', '/v1/players/me/progress', {
    token: p.token,
    body: `{"version": 2, "progress": {"LEVEL": 5}${' '.repeat(2000)}}`,
  });
  assert.equal(big.status, 200, big.text);
  assert.deepEqual((await get(p.token)).json, { version: 2, progress: { LEVEL: 5 } });
});

test('a transfer code moves the player once: registration and copy to the device that enters it', async () => {
  const p = await board.register('mover');
  await put(p.token, 7, progress({ PlayerName: 'MOVER' }));
  const made = await board.call('POST', '/v1/players/me/transfer', { token: p.token });
  assert.equal(made.status, 201);
  assert.equal(made.json.expiresIn, 900);
  assert.match(made.json.code, new RegExp(`^[${CODE_ALPHABET}]{4}-[${CODE_ALPHABET}]{4}$`));

  // Only a hash of the code is kept.
  const plain = normalCode(made.json.code);
  for (const key of await board.redis.keys('*')) {
    assert.ok(!key.includes(plain), key);
    if ((await board.redis.type(key)) === 'string') assert.ok(!(await board.redis.get(key)).includes(plain), key);
  }

  // Typed in small letters and without the dash, it is the same code.
  const taken = await take(plain.toLowerCase());
  assert.equal(taken.status, 200, taken.text);
  assert.equal(taken.json.id, p.id);
  assert.equal(taken.json.name, 'MOVER');
  assert.equal(taken.json.version, 7);
  assert.deepEqual(taken.json.progress, progress({ PlayerName: 'MOVER' }));
  assert.notEqual(taken.json.token, p.token);
  assert.ok(!board.logLines.join('').includes(taken.json.token.split('.')[1]), 'the token is not logged');

  // Both devices are the player now; the code is used.
  assert.equal((await get(taken.json.token)).json.version, 7);
  assert.equal((await put(taken.json.token, 8, progress())).status, 200);
  assert.equal((await get(p.token)).json.version, 8);
  assert.equal((await take(made.json.code)).status, 404);
  const log = board.logLines.join('').toUpperCase();
  assert.ok(!log.includes(plain) && !log.includes(made.json.code), 'the code is not logged');
  assert.ok(log.includes('/V1/TRANSFER/(CODE NOT SHOWN)'), 'the request is logged');
});

test('wrong, used, replaced and expired codes are one refusal; a player without a copy moves too', async () => {
  const p = await board.register('later');
  const first = (await board.call('POST', '/v1/players/me/transfer', { token: p.token })).json.code;
  const second = (await board.call('POST', '/v1/players/me/transfer', { token: p.token })).json.code;
  assert.equal((await take(first)).status, 404, 'a new code ends the one before');

  clock += 15 * 60 * 1000 + 1;
  const expired = await take(second);
  assert.equal(expired.status, 404);
  assert.deepEqual(expired.json, { error: 'no such transfer code, or it was used or has expired' });

  const fresh = (await board.call('POST', '/v1/players/me/transfer', { token: p.token })).json.code;
  const taken = await take(fresh);
  assert.equal(taken.status, 200);
  assert.deepEqual([taken.json.version, taken.json.progress], [0, null]);
  assert.equal((await board.call('POST', '/v1/players/me/transfer')).status, 401);
  await board.redis.del('rate:transfer:127.0.0.0/24');
});

test('guessing codes from one address stops at the limit, right code or not', async () => {
  await board.redis.del('rate:transfer:127.0.0.0/24');
  const p = await board.register('guess');
  const code = (await board.call('POST', '/v1/players/me/transfer', { token: p.token })).json.code;
  const answers = [];
  for (const guess of ['AAAA-AAAA', 'ZZZZ-ZZZZ', '0000-0000', 'IIII-OOOO', 'x', 'ABCD-EFG2']) {
    answers.push((await take(guess)).status);
  }
  assert.deepEqual(answers, [404, 404, 404, 404, 404, 404]);
  const limited = await take(code);
  assert.equal(limited.status, 429);
  assert.ok(Number(limited.headers.get('retry-after')) >= 1);
  // The code itself was not spent by the refused try.
  await board.redis.del('rate:transfer:127.0.0.0/24');
  assert.equal((await take(code)).status, 200);
});
