// Every Redis key the service uses. A player's keys share the hash tag {id}, so under Redis
// Cluster a player's hash and achievement set live in one slot. The board's own keys carry the
// tag {board:level}, which is the slot of the key "board:level" itself, so that one script can
// read and write the board with its names and report times.

export const BOARD_LEVEL = 'board:level';
export const BOARD_NAMES = '{board:level}:names';
export const BOARD_ROSE = '{board:level}:rose';
export const player = (id) => `player:{${id}}`;
export const achievements = (id) => `player:{${id}}:achievements`;
export const rateByAddress = (block) => `rate:address:${block}`;
export const rateByPlayer = (id) => `rate:player:{${id}}`;
export const rateRegister = (block) => `rate:register:${block}`;
// A registration's idempotency key, to the id of the player it made (for a day).
export const registration = (key) => `registration:{${key}}`;
// The cloud copy of a player's progress, the hashes of the tokens of the player's other
// devices, and the player's transfer code under way; a transfer code's hash, to its player.
export const progress = (id) => `player:{${id}}:progress`;
export const deviceTokens = (id) => `player:{${id}}:devices`;
export const playerTransfer = (id) => `player:{${id}}:transfer`;
export const transferCode = (hash) => `transfer:{${hash}}`;
export const rateTransfer = (address) => `rate:transfer:${address}`;
