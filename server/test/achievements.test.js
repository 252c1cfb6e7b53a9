import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startBoard } from './board_fixture.js';

let board;
before(async () => (board = await startBoard({ through: 'inject' })));
after(() => board.close());

const ALL = Array.from({ length: 10 }, (_, i) => `vorlix.achieve.n${String(i + 1).padStart(2, '0')}`);
const unlocked = (json) => json.achievements.filter((a) => a.unlocked).map((a) => a.id);

test('achievements: all ten listed in order, unlocked ones kept, a repeat counts nothing', async () => {
  const p = await board.register('ach');
  const fresh = await board.call('GET', '/v1/players/me/achievements', { token: p.token });
  assert.equal(fresh.status, 200);
  assert.deepEqual(fresh.json.achievements, ALL.map((id) => ({ id, unlocked: false })));

  const path = '/v1/players/me/achievements';
  const first = await board.call('POST', path, { token: p.token, body: { ids: [ALL[6], ALL[0]] } });
  assert.equal(first.status, 200);
  assert.equal(first.json.added, 2);
  assert.deepEqual(unlocked(first.json), [ALL[0], ALL[6]]);
  const again = await board.call('POST', path, { token: p.token, body: { ids: [ALL[0], ALL[9]] } });
  assert.equal(again.json.added, 1);
  assert.deepEqual(unlocked(again.json), [ALL[0], ALL[6], ALL[9]]);
  const every = await board.call('POST', path, { token: p.token, body: { ids: ALL } });
  assert.equal(every.json.added, 7);

  // Another player's achievements are their own.
  const q = await board.register('two');
  assert.deepEqual(unlocked((await board.call('GET', path, { token: q.token })).json), []);
});

test('unknown, repeated or missing achievement ids are refused', async () => {
  const p = await board.register('odd');
  const cases = [
    [{ ids: ['vorlix.achieve.n11'] }, 'body/ids/0 must be equal to one of the allowed values'],
    [{ ids: ['vorlix.board.level'] }, 'body/ids/0 must be equal to one of the allowed values'],
    [{ ids: [ALL[0], ALL[0]] }, 'body/ids must NOT have duplicate items (items ## 1 and 0 are identical)'],
    [{ ids: [] }, 'body/ids must NOT have fewer than 1 items'],
    [{ ids: ALL[0] }, 'body/ids must be array'],
    [{ ids: [1] }, 'body/ids/0 must be string'],
    [{}, "body must have required property 'ids'"],
  ];
  for (const [body, reason] of cases) {
    const res = await board.call('POST', '/v1/players/me/achievements', { token: p.token, body });
    assert.equal(res.status, 400, JSON.stringify(body));
    assert.deepEqual(res.json, { error: reason });
  }
  const res = await board.call('GET', '/v1/players/me/achievements', { token: p.token });
  assert.deepEqual(unlocked(res.json), []);
});
