// The five-tab shell in Chromium against browser mode.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { withPage } from './chromium.mjs';
import { browser, server } from './suite.mjs';

const slideStart = (page) =>
  page.evaluate(() => {
    const slot = document.querySelector('[data-testid^="page-"]');
    return slot.getAnimations()[0]?.effect.getKeyframes()[0]?.transform ?? 'none';
  });

describe('app shell', () => {
  it('builds only the page of the current tab and slides it in from the side of its tab', async () => {
    await withPage(browser.context, server.url, async (page) => {
      await page.getByTestId('live-amount').waitFor();
      // Slowed down, the slide is still under way when it is read, however busy the machine is.
      const devtools = await page.context().newCDPSession(page);
      await devtools.send('Animation.enable');
      await devtools.send('Animation.setPlaybackRate', { playbackRate: 0.02 });
      assert.equal(await page.title(), 'Wagetick');
      const rows = [
        { name: 'clock to settings from the right', tab: 'settings', text: '把规则调成自己的样子', from: 'translate(32px)' },
        { name: 'settings to wishlist from the left', tab: 'wishlist', text: '愿望清单', from: 'translate(-32px)' },
        { name: 'wishlist to ledger from the left', tab: 'ledger', text: '工钱账本', from: 'translate(-32px)' },
        { name: 'ledger to overview from the right', tab: 'overview', text: '本月概览', from: 'translate(32px)' },
      ];
      for (const row of rows) {
        await page.getByTestId(`tab-${row.tab}`).click();
        await page.getByTestId(`page-${row.tab}`).getByText(row.text).waitFor();
        assert.equal(await page.locator('[data-testid^="page-"]').count(), 1, row.name);
        assert.equal(await page.getByTestId('live-amount').count(), 0, row.name);
        assert.equal(await page.getByTestId(`tab-${row.tab}`).getAttribute('aria-current'), 'page', row.name);
        assert.equal(await slideStart(page), row.from, row.name);
      }
    });
  });

  it('follows wagetick:navigate with a tab id and ignores anything else', async () => {
    await withPage(browser.context, server.url, async (page) => {
      await page.getByTestId('live-amount').waitFor();
      const navigate = (detail) =>
        page.evaluate((d) => window.dispatchEvent(new CustomEvent('wagetick:navigate', { detail: d })), detail);
      await navigate('nowhere');
      await page.waitForTimeout(100);
      assert.equal(await page.getByTestId('page-clock').count(), 1);
      await navigate('settings');
      await page.getByTestId('page-settings').waitFor();
      await navigate('clock');
      await page.getByTestId('live-amount').waitFor();
    });
  });
});
