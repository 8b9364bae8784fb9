// What the clock page's live amount costs the renderer per tick: Chromium's own counters of layouts
// and style recalculations (CDP Performance.getMetrics) over 10 s of the clock page ticking with a
// salary set and the clock moving, against the same 10 s on the settings page, which has no clock.
//   node bench/ui_odometer_bench.mjs build/dev/host/wagetick
import { join, resolve } from 'node:path';
import { startServer } from '../tests/ui/serve.mjs';

process.env.WAGETICK_UI_DIR ??= resolve(import.meta.dirname, '../ui');
const { launchChromium } = await import('../tests/ui/chromium.mjs');

const seconds = 10;
const server = await startServer(resolve(process.argv[2] ?? join(import.meta.dirname, '../build/dev/host/wagetick')));
const browser = await launchChromium();
try {
  // The test clock stands still unless set: the bench moves it on in real time from 10:30 on an
  // ordinary Wednesday, so the amount rolls at every tick as it does in use.
  let now = Date.parse('2025-03-12T10:30:00+08:00');
  await server.call('test.setClock', { now });
  const params = (await server.call('state.snapshot')).params;
  await server.call('params.apply', { params: { ...params, monthlySalary: 10875 } });
  let running = true;
  const mover = (async () => {
    for (let last = Date.now(); running; ) {
      await new Promise((done) => setTimeout(done, 40));
      const at = Date.now();
      now += at - last;
      last = at;
      await server.call('test.setClock', { now });
    }
  })();
  const page = await browser.context.newPage();
  const devtools = await page.context().newCDPSession(page);
  await devtools.send('Performance.enable');
  const counters = async () => {
    const { metrics } = await devtools.send('Performance.getMetrics');
    const of = (name) => metrics.find((m) => m.name === name)?.value ?? 0;
    return { layouts: of('LayoutCount'), styles: of('RecalcStyleCount') };
  };
  const over = async (what) => {
    await page.waitForTimeout(1500);
    const before = await counters();
    const amountBefore = await page.evaluate(() => document.querySelector('[data-testid="live-amount"] .odometer')?.getAttribute('aria-label'));
    await page.waitForTimeout(seconds * 1000);
    const after = await counters();
    const amountAfter = await page.evaluate(() => document.querySelector('[data-testid="live-amount"] .odometer')?.getAttribute('aria-label'));
    const ticks = (seconds * 1000) / 80;
    console.log(
      `${what}: ${after.layouts - before.layouts} layouts, ${after.styles - before.styles} style recalculations in ${seconds} s ` +
        `(${ticks} ticks)${amountBefore ? `; amount ${amountBefore} -> ${amountAfter}` : ''}`,
    );
  };
  await page.goto(server.url.href);
  await page.getByTestId('live-amount').waitFor();
  await over('clock page');
  await page.getByTestId('tab-settings').click();
  await page.getByTestId('page-settings').waitFor();
  await over('settings page');
  running = false;
  await mover;
} finally {
  await browser.close();
  await server.stop();
}
