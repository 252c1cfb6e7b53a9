// Request bodies: UTF-8 JSON, read strictly. Text that is not UTF-8 is refused rather than
// turned into U+FFFD; an object that names a key twice is refused rather than letting the last
// one win silently; "__proto__" is refused as a key anywhere.

class BadBody extends Error {
  constructor(message, statusCode = 400) {
    super(message);
    this.statusCode = statusCode;
  }
}

const utf8 = new TextDecoder('utf-8', { fatal: true });
const SPACE = new Set([' ', '\t', '\n', '\r']);

/** The charset parameter of a Content-Type, in lower case, or '' when there is none. */
function charsetOf(contentType = '') {
  const m = /;\s*charset\s*=\s*"?([^";\s]*)"?/i.exec(contentType);
  return m ? m[1].toLowerCase() : '';
}

/** The first key of `text` (valid JSON) that an object holds twice, or that is "__proto__". */
export function badKey(text) {
  const open = []; // per open bracket: the keys seen so far ({) or null ([)
  for (let i = 0; i < text.length; ) {
    const c = text[i];
    if (c === '"') {
      let end = i + 1;
      while (text[end] !== '"') end += text[end] === '\\' ? 2 : 1;
      const raw = text.slice(i, end + 1);
      i = end + 1;
      let next = i;
      while (SPACE.has(text[next])) ++next;
      if (text[next] !== ':') continue; // a value, not a key
      // "\u0061" and "a" are the same key; a key without escapes is its own text.
      const key = raw.includes('\\') ? JSON.parse(raw) : raw.slice(1, -1);
      const seen = open.at(-1);
      if (key === '__proto__') return { key, twice: false };
      if (seen.has(key)) return { key, twice: true };
      seen.add(key);
      continue;
    }
    if (c === '{') open.push(new Set());
    else if (c === '[') open.push(null);
    else if (c === '}' || c === ']') open.pop();
    ++i;
  }
  return null;
}

/** @returns the value of a JSON body; throws an error with the status and reason to answer. */
export function parseJsonBody(contentType, buffer) {
  const charset = charsetOf(contentType);
  if (charset && charset !== 'utf-8' && charset !== 'utf8') {
    throw new BadBody(`the body must be UTF-8, not ${charset.slice(0, 40)}`, 415);
  }
  let text;
  try {
    text = utf8.decode(buffer);
  } catch {
    throw new BadBody('the body is not valid UTF-8');
  }
  let value;
  try {
    value = JSON.parse(text);
  } catch {
    throw new BadBody('the body is not JSON');
  }
  const bad = badKey(text);
  if (bad?.twice) throw new BadBody(`the body holds the key ${JSON.stringify(bad.key).slice(0, 80)} twice`);
  if (bad) throw new BadBody('the body may not hold the key "__proto__"');
  return value;
}
