#!/usr/bin/env node
// Makes the derived keys of server/name_rule.json ("allowed", "blank", "capitals") from the
// keys a person edits ("units", "drawable", "refusedCategories", "notInFont"), with the Unicode tables of
// this Node. The game's build and the board read only the file, never a Unicode library of
// their own, so that both apply the same rule whatever their system knows.
//
//   node server/scripts/name-rule.js          writes the file
//   node server/scripts/name-rule.js --check  exit status 1 when the file is not current
import { readFileSync, writeFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

export const RULE_FILE = fileURLToPath(new URL('../name_rule.json', import.meta.url));

const NOTE =
  'The player\'s name rule, read by the game\'s build (a generated header) and by the board ' +
  '(server/src/name_rule.js). A name is typed text in capitals of "units" UTF-16 code units ' +
  '(inclusive), every character in "allowed", not only "blank" characters. "drawable" is what ' +
  'the game\'s fonts draw (the web build\'s fonts are cut to it); "allowed" is "drawable" less ' +
  'the characters of "refusedCategories" and those the game\'s font lacks ("notInFont": ' +
  'DejaVu Sans, the desktop\'s font, has no U+1EFC to U+1EFF); "capitals" maps an allowed ' +
  'letter to its one-letter capital where that is allowed too (other letters stay as typed). ' +
  'The keys from "allowed" on are made by server/scripts/name-rule.js from the ones before it; ' +
  '--check tells whether they are current.';

function inRanges(ranges, cp) {
  return ranges.some(([first, last]) => cp >= first && cp <= last);
}

// Inclusive ranges of the code points (ascending) for which `keep` holds.
function rangesOf(codePoints, keep) {
  const out = [];
  for (const cp of codePoints) {
    if (!keep(cp)) continue;
    const last = out[out.length - 1];
    if (last && last[1] === cp - 1) last[1] = cp;
    else out.push([cp, cp]);
  }
  return out;
}

/** The whole rule, derived keys made afresh from the edited ones of `rule`. */
export function derive(rule) {
  const { units, drawable, refusedCategories, notInFont } = rule;
  const refused = refusedCategories.map((c) => new RegExp(`^\\p{gc=${c}}$`, 'u'));
  const codePoints = [];
  for (const [first, last] of drawable) for (let cp = first; cp <= last; ++cp) codePoints.push(cp);
  codePoints.sort((a, b) => a - b);
  const isAllowed = (cp) =>
    inRanges(drawable, cp) && !inRanges(notInFont, cp) && !refused.some((re) => re.test(String.fromCodePoint(cp)));
  const allowed = rangesOf(codePoints, isAllowed);
  const blank = rangesOf(codePoints, (cp) => isAllowed(cp) && /^\p{White_Space}$/u.test(String.fromCodePoint(cp)));
  const capitals = [];
  for (const cp of codePoints) {
    if (!isAllowed(cp)) continue;
    const upper = [...String.fromCodePoint(cp).toUpperCase()];
    // One letter for one: a capital of several letters (ß → SS) is a full mapping only.
    if (upper.length !== 1) continue;
    const to = upper[0].codePointAt(0);
    if (to !== cp && isAllowed(to)) capitals.push([cp, to]);
  }
  return { note: NOTE, units, drawable, refusedCategories, notInFont, allowed, blank, capitals };
}

// The file's text: one key a line but for the long lists, which wrap.
export function format(rule) {
  const list = (pairs, perLine) => {
    const lines = [];
    for (let i = 0; i < pairs.length; i += perLine) {
      lines.push(pairs.slice(i, i + perLine).map((p) => JSON.stringify(p)).join(','));
    }
    return `[\n    ${lines.join(',\n    ')}\n  ]`;
  };
  const keys = [
    `"note": ${JSON.stringify(rule.note)}`,
    `"units": ${JSON.stringify(rule.units)}`,
    `"drawable": ${JSON.stringify(rule.drawable)}`,
    `"refusedCategories": ${JSON.stringify(rule.refusedCategories)}`,
    `"notInFont": ${JSON.stringify(rule.notInFont)}`,
    `"allowed": ${list(rule.allowed, 8)}`,
    `"blank": ${JSON.stringify(rule.blank)}`,
    `"capitals": ${list(rule.capitals, 8)}`,
  ];
  return `{\n  ${keys.join(',\n  ')}\n}\n`;
}

/** The text the file should have: its edited keys with derived keys made from them. */
export function currentText(text) {
  return format(derive(JSON.parse(text)));
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const text = readFileSync(RULE_FILE, 'utf8');
  const want = currentText(text);
  if (process.argv.includes('--check')) {
    if (text !== want) {
      console.error(`${RULE_FILE} is not current: run node server/scripts/name-rule.js`);
      process.exit(1);
    }
  } else if (text !== want) {
    writeFileSync(RULE_FILE, want);
    console.log(`${RULE_FILE} written`);
  }
}
