// The player's name rule, the same as the game's name entry applies: the text in capitals
// (simple case mapping: a letter whose capital is more than one character, such as ß, stays as
// it is), then 3 to 6 UTF-16 code units. The game sends names already in capitals, so applying
// the rule again leaves them unchanged.

export const NAME_MIN = 3;
export const NAME_MAX = 6;

function upperOne(ch) {
  const upper = ch.toUpperCase();
  // One code point in, one out: the simple mapping. Longer results are full mappings only.
  return [...upper].length === 1 ? upper : ch;
}

export function upperCase(text) {
  let out = '';
  for (const ch of text) out += upperOne(ch);
  return out;
}

// A lone surrogate is not text (it cannot be stored or shown), and control characters break
// every line of the board that shows the name.
const CONTROL = /\p{Cc}/u;

/**
 * @returns {{ name: string } | { error: string }} the name as stored, or why it is refused.
 */
export function checkName(text) {
  if (typeof text !== 'string') return { error: 'name must be a string' };
  if (!text.isWellFormed() || CONTROL.test(text)) {
    return { error: 'name must be printable text' };
  }
  const name = upperCase(text);
  if (name.length < NAME_MIN || name.length > NAME_MAX) {
    return { error: `name must be ${NAME_MIN} to ${NAME_MAX} characters` };
  }
  return { name };
}
