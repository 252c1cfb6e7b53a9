// The player's name rule, the same as the game's name entry applies, read from the one file
// both use (server/name_rule.json): the text in capitals (one letter for one, by the file's
// table: a letter without an allowed one-letter capital, such as ß, stays as it is), then every
// character one the game's font draws and of no refused category, 3 to 6 UTF-16 code units,
// not only spaces. The game sends names already in capitals, so applying the rule again leaves
// them unchanged. The checks apply in the order of the shared cases
// (test/name_rule_cases.json): the text, then each character, then the length, then the spaces.
import { readFileSync } from 'node:fs';

const RULE = JSON.parse(readFileSync(new URL('../name_rule.json', import.meta.url), 'utf8'));

export const [NAME_MIN, NAME_MAX] = RULE.units;

const inRanges = (ranges, cp) => ranges.some(([first, last]) => cp >= first && cp <= last);
const CAPITALS = new Map(RULE.capitals);

export function upperCase(text) {
  let out = '';
  for (const ch of text) {
    const to = CAPITALS.get(ch.codePointAt(0));
    out += to === undefined ? ch : String.fromCodePoint(to);
  }
  return out;
}

// What a refused character is, for the reason (the file decides what is refused).
const KINDS = [
  [/\p{Cc}/u, 'a control character'],
  [/\p{Cf}/u, 'a format character'],
  [/[\p{Zl}\p{Zp}]/u, 'a line or paragraph separator'],
  [/\p{Co}/u, 'a private-use character'],
  [/\p{Cn}/u, 'an unassigned character'],
];

function refusedCharacter(ch) {
  const code = `U+${ch.codePointAt(0).toString(16).toUpperCase().padStart(4, '0')}`;
  const kind = KINDS.find(([re]) => re.test(ch))?.[1] ?? 'a character the game cannot draw';
  return `name must not hold ${kind} (${code})`;
}

/**
 * @returns {{ name: string } | { error: string, refused: string }} the name as stored, or why
 *   it is refused (`refused` is the kind of the shared cases: encoding, character, length,
 *   blank).
 */
export function checkName(text) {
  if (typeof text !== 'string') return { error: 'name must be a string', refused: 'type' };
  // A lone surrogate is no text, and U+FFFD is what a decoder puts for bytes that are not
  // UTF-8 (the font cannot draw it either, so no player types it).
  if (!text.isWellFormed() || text.includes('\ufffd')) {
    return { error: 'name must be valid UTF-8 text', refused: 'encoding' };
  }
  for (const ch of text) {
    if (!inRanges(RULE.allowed, ch.codePointAt(0))) {
      return { error: refusedCharacter(ch), refused: 'character' };
    }
  }
  const name = upperCase(text);
  if (name.length < NAME_MIN || name.length > NAME_MAX) {
    return { error: `name must be ${NAME_MIN} to ${NAME_MAX} characters`, refused: 'length' };
  }
  if ([...name].every((ch) => inRanges(RULE.blank, ch.codePointAt(0)))) {
    return { error: 'name must not be only spaces', refused: 'blank' };
  }
  return { name };
}
