// Time from opening the interface to the clock page showing its figures (the amount and the
// countdown drawn, one frame painted), in Chromium against browser mode with a pinned clock and a
// salary set; the median of 20 fresh loads.
//   node bench/ui_first_paint_bench.mjs build/dev/host/wagetick
import { join, resolve } from 'node:path';
import { startServer } from '../tests/ui/serve.mjs';

process.env.WAGETICK_UI_DIR ??= resolve(import.meta.dirname, '../ui');
const { launchChromium } = await import('../tests/ui/chromium.mjs');

const server = await startServer(resolve(process.argv[2] ?? join(import.meta.dirname, '../build/dev/host/wagetick')));
const browser = await launchChromium();
try {
  await server.call('test.setClock', { now: Date.parse('2025-03-12T10:30:00+08:00') });
  const params = (await server.call('state.snapshot')).params;
  await server.call('params.apply', { params: { ...params, monthlySalary: 10875 } });
  const page = await browser.context.newPage();
  const times = [];
  for (let i = 0; i < 21; i++) {
    const start = Date.now();
    await page.goto(server.url.href);
    await page.waitForFunction(() => {
      const label = (id) => document.querySelector(`[data-testid="${id}"] .odometer`)?.getAttribute('aria-label') ?? '';
      return /[1-9]/.test(label('live-amount')) && /[1-9]/.test(label('countdown'));
    }, undefined, { polling: 'raf' });
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0))));
    // The first load warms the browser's cache of the interface files; it is not counted.
    if (i > 0) times.push(Date.now() - start);
  }
  times.sort((a, b) => a - b);
  console.log(`first figures: median ${(times[9] + times[10]) / 2} ms (min ${times[0]}, max ${times[19]})`);
} finally {
  await browser.close();
  await server.stop();
}
