// The address that the per-address limits count: an IPv4 address by its /24 and an IPv6 one by
// its /64, the block that one subscriber usually holds, so that a client cannot step around a
// limit by taking the next address of its own block. An IPv4 address written as IPv6
// (::ffff:203.0.113.9) counts as that IPv4 address.
import { isIPv4, isIPv6 } from 'node:net';

function ipv4Block(address) {
  return `${address.slice(0, address.lastIndexOf('.'))}.0/24`;
}

/** The eight groups of an IPv6 address as numbers. */
function ipv6Groups(address) {
  let text = address.split('%')[0].toLowerCase(); // a zone index is not part of the address
  const v4 = /(\d+\.\d+\.\d+\.\d+)$/.exec(text);
  if (v4) {
    const [a, b, c, d] = v4[1].split('.').map(Number);
    text = `${text.slice(0, v4.index)}${((a << 8) | b).toString(16)}:${((c << 8) | d).toString(16)}`;
  }
  const [head, tail] = text.split('::');
  const part = (s) => (s ? s.split(':').map((g) => parseInt(g, 16)) : []);
  const front = part(head);
  const back = tail === undefined ? [] : part(tail);
  return [...front, ...new Array(8 - front.length - back.length).fill(0), ...back];
}

/** @param {string} address as the socket or the trusted proxy gives it */
export function addressKey(address) {
  if (isIPv4(address)) return ipv4Block(address);
  if (!isIPv6(address)) return address;
  const g = ipv6Groups(address);
  if (g.slice(0, 5).every((x) => x === 0) && g[5] === 0xffff) {
    return ipv4Block(`${g[6] >> 8}.${g[6] & 255}.${g[7] >> 8}.${g[7] & 255}`);
  }
  return `${g.slice(0, 4).map((x) => x.toString(16)).join(':')}::/64`;
}
