// Time from a tab click to its page shown with its figures (content present and one frame painted),
// in Chromium against browser mode with a pinned clock; the median of 20 clicks per page. Each
// click starts from the clock tab, so the page is built afresh as the shell does.
//   node bench/ui_tabs_bench.mjs build/dev/host/wagetick
import { join, resolve } from 'node:path';
import { startServer } from '../tests/ui/serve.mjs';

process.env.WAGETICK_UI_DIR ??= resolve(import.meta.dirname, '../ui');
const { launchChromium } = await import('../tests/ui/chromium.mjs');

const pages = [
  { tab: 'settings', shown: '[data-testid="rate-formula"]' },
  { tab: 'ledger', shown: '[data-testid="ledger-total"]' },
  { tab: 'overview', shown: '[data-testid="overview-month-amount"]' },
  { tab: 'wishlist', shown: '[data-testid="page-wishlist"] ul, [data-testid="page-wishlist"] .empty' },
];

const server = await startServer(resolve(process.argv[2] ?? join(import.meta.dirname, '../build/dev/host/wagetick')));
const browser = await launchChromium();
try {
  await server.call('test.setClock', { now: Date.parse('2025-03-12T10:30:00+08:00') });
  const page = await browser.context.newPage();
  await page.goto(server.url.href);
  await page.getByTestId('live-amount').waitFor();
  for (const { tab, shown } of pages) {
    const times = [];
    for (let i = 0; i < 20; i++) {
      await page.getByTestId('tab-clock').click();
      await page.getByTestId('live-amount').waitFor();
      times.push(
        await page.evaluate(
          async ({ tab, shown }) => {
            const start = performance.now();
            document.querySelector(`[data-testid="tab-${tab}"]`).click();
            await new Promise((done) => {
              const look = () => (document.querySelector(shown) ? done() : requestAnimationFrame(look));
              look();
            });
            await new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));
            return performance.now() - start;
          },
          { tab, shown },
        ),
      );
    }
    times.sort((a, b) => a - b);
    console.log(`${tab}: median ${((times[9] + times[10]) / 2).toFixed(1)} ms (min ${times[0].toFixed(1)}, max ${times[19].toFixed(1)})`);
  }
} finally {
  await browser.close();
  await server.stop();
}
