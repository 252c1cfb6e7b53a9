import { test } from 'node:test';
import assert from 'node:assert/strict';
import { checkName, upperCase } from '../src/name_rule.js';

test('names are stored in capitals, one character for one', () => {
  const cases = [
    ['abc', 'ABC'],
    ['éva', 'ÉVA'],
    ['straße', 'STRAßE'], // ß has no one-letter capital: it stays
    ['ǆem', 'ǄEM'],
    ['ABC', 'ABC'], // what the game sends is already in capitals and stays as it is
    ['a1-b', 'A1-B'],
    ['𐐨𐐩x', '𐐀𐐁X'], // letters beyond the basic plane have capitals too
  ];
  for (const [typed, stored] of cases) assert.equal(upperCase(typed), stored, typed);
});

test('the length rule counts UTF-16 code units after the capitals', () => {
  const cases = [
    ['ab', 'name must be 3 to 6 characters'],
    ['abc', null],
    ['abcdef', null],
    ['abcdefg', 'name must be 3 to 6 characters'],
    ['😀a', null], // an emoji counts two
    ['😀😀😀', null],
    ['😀😀😀a', 'name must be 3 to 6 characters'],
    ['   ', null], // the game allows any three characters
    ['ab\ncd', 'name must be printable text'],
    ['ab\u0000c', 'name must be printable text'],
    ['ab\ud800c', 'name must be printable text'], // a lone surrogate is not text
  ];
  for (const [typed, refusal] of cases) {
    const result = checkName(typed);
    assert.equal(result.error ?? null, refusal, JSON.stringify(typed));
  }
});
