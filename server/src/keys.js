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
