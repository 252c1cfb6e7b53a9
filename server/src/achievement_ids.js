// The game's ten achievements, by the identifiers the game reports them with.
export const ACHIEVEMENT_IDS = Array.from(
  { length: 10 },
  (_, i) => `vorlix.achieve.n${String(i + 1).padStart(2, '0')}`,
);
