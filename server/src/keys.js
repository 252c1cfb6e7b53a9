// Every Redis key the service uses. A player's keys share the hash tag {id}, so under Redis
// Cluster a player's hash and achievement set live in one slot.

export const BOARD_LEVEL = 'board:level';
export const player = (id) => `player:{${id}}`;
export const achievements = (id) => `player:{${id}}:achievements`;
export const rateByAddress = (address) => `rate:address:${address}`;
export const rateByPlayer = (id) => `rate:player:{${id}}`;
export const rateRegister = (address) => `rate:register:${address}`;
// A registration's idempotency key, to the id of the player it made (for a day).
export const registration = (key) => `registration:{${key}}`;
