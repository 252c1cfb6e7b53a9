// What a page costs while it plays, measured in Chromium over a stretch of wall time: the
// page's main thread busy (Chromium's own task time for the tab), the CPU of the tab's
// renderer and of the GPU process (which composes the canvas, on the CPU where there is no
// GPU), and the game's own frames (window.vorlix.frameStats, when the page has them). Shared
// by the browser tests and bench/web_frame.js.
'use strict';

// Cumulative CPU seconds of the browser's processes by type ('renderer', 'GPU', ...).
async function processCpu(browserSession) {
  const {processInfo} = await browserSession.send('SystemInfo.getProcessInfo');
  const byType = {};
  for (const p of processInfo) byType[p.type] = (byType[p.type] || 0) + p.cpuTime;
  return byType;
}

async function taskSeconds(pageSession) {
  const {metrics} = await pageSession.send('Performance.getMetrics');
  const m = Object.fromEntries(metrics.map((x) => [x.name, x.value]));
  return m.TaskDuration || 0;
}

/// Measures `page` while `during(ms)` runs (it is given the stretch's length and plays):
/// {seconds, mainShare, rendererShare, gpuShare, frames, frameMs}. Shares are of one core
/// over the wall time; frames and frameMs are null for a page without the game's hooks.
async function measure(browser, page, seconds, during) {
  const pageSession = await page.context().newCDPSession(page);
  await pageSession.send('Performance.enable');
  const browserSession = await browser.newBrowserCDPSession();
  const stats = () => page.evaluate(() => (window.vorlix && window.vorlix.frameStats) ? window.vorlix.frameStats() : null);
  const t0 = Date.now();
  const [task0, cpu0, s0] = [await taskSeconds(pageSession), await processCpu(browserSession), await stats()];
  await during(seconds * 1000);
  const [task1, cpu1, s1] = [await taskSeconds(pageSession), await processCpu(browserSession), await stats()];
  const wall = (Date.now() - t0) / 1000;
  const share = (type) => ((cpu1[type] || 0) - (cpu0[type] || 0)) / wall;
  const frames = s0 && s1 ? s1.frames - s0.frames : null;
  await browserSession.detach();
  await pageSession.detach();
  return {
    seconds: wall,
    mainShare: (task1 - task0) / wall,
    rendererShare: share('renderer'),
    gpuShare: share('GPU'),
    frames,
    frameMs: frames ? (s1.ms - s0.ms) / frames : null,
  };
}

module.exports = {measure};
