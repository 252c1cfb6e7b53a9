// What every browser test run shares: a check that prints "ok" or "FAIL" with what it tried and
// counts the failures of the run (one process, one count), a sleep, and a wait for a condition
// in the page.
'use strict';

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
  return ok;
}
const failed = () => failures;

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Waits until fn() (run in the page) is truthy; its last value, or null after the timeout.
async function waitFor(page, fn, arg, timeoutMs = 15000) {
  try {
    const handle = await page.waitForFunction(fn, arg, {timeout: timeoutMs, polling: 50});
    return await handle.jsonValue();
  } catch (e) {
    return null;
  }
}

module.exports = {check, failed, sleep, waitFor};
