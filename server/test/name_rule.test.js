import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { checkName } from '../src/name_rule.js';
import { RULE_FILE, currentText } from '../scripts/name-rule.js';
import { startBoard } from './board_fixture.js';

// The table the game's tests run too (tests/splash/name_rule_test.cpp).
const { cases } = JSON.parse(readFileSync(new URL('./name_rule_cases.json', import.meta.url), 'utf8'));

// The text of a case as the service gets it: a JSON body's bytes are decoded with U+FFFD in
// place of what is not UTF-8, as the service's body parser does.
function typed(c) {
  if (c.utf8 !== undefined) return new TextDecoder().decode(Buffer.from(c.utf8, 'hex'));
  if (c.utf16 !== undefined) return String.fromCharCode(...c.utf16);
  return c.text;
}

test('the shared cases of the name rule', () => {
  for (const c of cases) {
    const result = checkName(typed(c));
    const label = JSON.stringify(c.text ?? c.utf8 ?? c.utf16);
    if (c.name !== undefined) {
      assert.deepEqual(result, { name: c.name }, label);
    } else {
      assert.equal(result.refused, c.refused, `${label}: ${result.error}`);
      assert.match(result.error, /^name /, label);
    }
  }
});

test('a refused character is named in the reason', () => {
  const cases = [
    ['\u202eAB\u200bC', 'name must not hold a format character (U+202E)'],
    ['ab\tc', 'name must not hold a control character (U+0009)'],
    ['AB\u2028C', 'name must not hold a line or paragraph separator (U+2028)'],
    ['AB\ue000C', 'name must not hold a private-use character (U+E000)'],
    ['AB\u0378C', 'name must not hold an unassigned character (U+0378)'],
    ['日本語', 'name must not hold a character the game cannot draw (U+65E5)'],
  ];
  for (const [text, reason] of cases) assert.equal(checkName(text).error, reason, JSON.stringify(text));
});

test('the rule file is current with its generator', () => {
  const text = readFileSync(RULE_FILE, 'utf8');
  assert.equal(text, currentText(text), 'run node server/scripts/name-rule.js');
  const rule = JSON.parse(text);
  // The web build's fonts are cut to these ranges: they may not change by accident.
  assert.deepEqual(rule.drawable, [[32, 126], [160, 591], [880, 1023], [1024, 1279], [7680, 7935]]);
});

test('a name sent as bytes that are not UTF-8 is refused with the reason, and nothing is stored', async () => {
  const board = await startBoard();
  try {
    const p = await board.register('abc');
    const bytes = Buffer.concat([Buffer.from('{"name": "a'), Buffer.from([0xff, 0xfe]), Buffer.from('bc"}')]);
    const res = await fetch(`${board.url}/v1/players/me/name`, {
      method: 'PUT',
      headers: { authorization: `Bearer ${p.token}`, 'content-type': 'application/json' },
      body: bytes,
    });
    assert.equal(res.status, 400);
    // The body's parser refuses it before the name rule sees it.
    assert.deepEqual(await res.json(), { error: 'the body is not valid UTF-8' });
    assert.equal((await board.call('GET', '/v1/players/me', { token: p.token })).json.name, 'ABC');
  } finally {
    await board.close();
  }
});
