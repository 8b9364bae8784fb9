// The clock page and its sheets in Chromium against browser mode with a pinned clock (Beijing time).
import { beforeEach, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { screensFolder, withPage } from './chromium.mjs';
import { at, browser, server } from './suite.mjs';

const screens = screensFolder();
// 2025-03-12 is an ordinary Wednesday, 2025-03-15 a Saturday.
const wednesday = '2025-03-12';

// Every test starts from the defaults with a salary of 10875 a month: 62.5 an hour, 480 minutes a day.
async function setParams(changes = {}) {
  const defaults = await server.call('params.reset');
  return server.call('params.apply', { params: { ...defaults, monthlySalary: 10875, ...changes } });
}

beforeEach(async () => {
  await server.call('fishing.set', { isFishing: false });
  await server.call('theme.set', { isDark: false });
  await setParams();
  await server.call('test.setClock', { now: at(wednesday, 10, 30) });
});

// Waits until the text of a test id (its accessible text for an odometer) reads `text`, spaces aside.
async function readsText(page, testId, expected) {
  const locator = page.getByTestId(testId);
  const text = expected.replace(/\s+/g, '');
  const read = async () => {
    const odometer = locator.locator('.odometer');
    const content = (await odometer.count()) ? await odometer.first().getAttribute('aria-label') : await locator.textContent();
    return content?.replace(/\s+/g, '');
  };
  for (let tries = 0; tries < 60; tries++) {
    if ((await read()) === text) return;
    await page.waitForTimeout(100);
  }
  assert.equal(await read(), text, testId);
}

async function shoot(page, name) {
  await page.waitForTimeout(800); // entry animations and sheet rise
  for (const dark of [false, true]) {
    await server.call('theme.set', { isDark: dark });
    await page.waitForFunction((d) => document.documentElement.classList.contains('dark') === d, dark);
    await page.waitForTimeout(500); // colour transitions
    await page.screenshot({ path: join(screens, `${name}-${dark ? 'dark' : 'light'}.png`) });
  }
  await server.call('theme.set', { isDark: false });
}

describe('clock page', () => {
  it('shows every state of the day with its badge, label, countdown and amount', async () => {
    const rows = [
      { name: 'before', at: at(wednesday, 8, 0), badge: '未开始', label: '此刻已赚', count: '距离上班还有', time: '1小时0分0秒', amount: '0.000' },
      { name: 'working', at: at(wednesday, 10, 30), badge: '上班中', label: '此刻已赚', count: '距离下班还有', time: '7小时30分0秒', amount: '93.750' },
      { name: 'lunch', at: at(wednesday, 12, 30), badge: '午休中', label: '午休中 · 暂停累计', count: '距离下班还有', time: '5小时30分0秒', amount: '187.500' },
      { name: 'after', at: at(wednesday, 19, 0), badge: '下班了', label: '今日已赚', count: '距离下班还有', time: '0小时0分0秒', amount: '500.000' },
      { name: 'holiday', at: at('2025-03-15', 10, 0), badge: '休息日', label: '此刻已赚', count: '距离下班还有', time: '8小时0分0秒', amount: '0.000' },
      { name: 'leave', at: at(wednesday, 10, 30), restDates: [wednesday], badge: '今日休息', label: '今日休息 · 暂停计薪', count: '距离下班还有', time: '7小时30分0秒', amount: '0.000' },
    ];
    await withPage(browser.context, server.url, async (page) => {
      for (const row of rows) {
        await setParams({ restDates: row.restDates ?? [] });
        await server.call('test.setClock', { now: row.at });
        await readsText(page, 'status', row.badge);
        await readsText(page, 'earned-label', row.label);
        await readsText(page, 'countdown-label', row.count);
        await readsText(page, 'countdown', row.time);
        await readsText(page, 'live-amount', row.amount);
      }
    });
  });

  it('shows the worker message and the rates of the day', async () => {
    await withPage(browser.context, server.url, async (page) => {
      await readsText(page, 'status', '上班中');
      assert.ok((await page.getByTestId('message').textContent()).trim().length > 0);
      await readsText(page, 'rates', '时薪¥62.50/时每分钟¥1.0417日薪¥500.00（8.00小时）');
      await readsText(page, 'day-tag', '工作日');
      await readsText(page, 'progress-text', '已工作 1小时30分钟 · 进度 19%');
      await shoot(page, 'clock');
    });
  });

  // Pictures have Chinese file names, which the browser sends percent-escaped.
  it('draws the worker picture chosen by the core', async () => {
    await withPage(browser.context, server.url, async (page) => {
      await readsText(page, 'status', '上班中');
      await page.waitForFunction(() => document.querySelector('[data-testid="worker"]')?.complete);
      const { width, alt } = await page.getByTestId('worker').evaluate((img) => ({ width: img.naturalWidth, alt: img.alt }));
      assert.ok(width > 0);
      assert.ok(alt.length > 0);
    });
  });

  it('freezes the amount while slacking off and adds the time back when it stops', async () => {
    await withPage(browser.context, server.url, async (page) => {
      await readsText(page, 'live-amount', '93.750');
      await page.getByTestId('slack').click();
      await readsText(page, 'status', '摸鱼中');
      await server.call('test.setClock', { now: at(wednesday, 10, 40) });
      await page.waitForTimeout(1200);
      await readsText(page, 'live-amount', '93.750');
      await page.getByTestId('slack').click();
      await readsText(page, 'live-amount', '104.167');
      await readsText(page, 'status', '上班中');
    });
  });

  it('stops the clock while the desktop reports the window hidden and catches up when shown', async () => {
    await withPage(browser.context, server.url, async (page) => {
      // A tick sent just before the window was hidden may still be on its way; its answer belongs
      // to the old instant, so the clock moves only once no call is left unanswered.
      const unanswered = new Set();
      page.on('request', (request) => { if (request.url().endsWith('/rpc')) unanswered.add(request); });
      for (const settled of ['requestfinished', 'requestfailed']) page.on(settled, (request) => unanswered.delete(request));
      await readsText(page, 'live-amount', '93.750');
      const report = (visible) =>
        page.evaluate((v) => window.dispatchEvent(new CustomEvent('wagetick:window-visibility', { detail: { visible: v } })), visible);
      await report(false);
      while (unanswered.size > 0) await page.waitForTimeout(20);
      await page.waitForTimeout(100);
      await server.call('test.setClock', { now: at(wednesday, 10, 40) });
      await page.waitForTimeout(1500);
      await readsText(page, 'live-amount', '93.750');
      await report(true);
      await readsText(page, 'live-amount', '104.167');
    });
  });

  it('marks today as a rest day and back with the rest switch', async () => {
    await withPage(browser.context, server.url, async (page) => {
      await readsText(page, 'status', '上班中');
      const rest = page.getByTestId('rest-switch');
      await rest.click();
      await readsText(page, 'status', '今日休息');
      assert.equal(await rest.getAttribute('aria-checked'), 'true');
      await readsText(page, 'rest-switch', '今日休息 开');
      assert.equal(await page.getByTestId('slack').isDisabled(), true);
      assert.deepEqual((await server.call('state.snapshot')).params.restDates, [wednesday]);
      await rest.click();
      await readsText(page, 'status', '上班中');
      assert.deepEqual((await server.call('state.snapshot')).params.restDates, []);
    });
  });
});

describe('clock page sheets', () => {
  it('turns overtime on only when the sheet confirms', async () => {
    await withPage(browser.context, server.url, async (page) => {
      const toggle = page.getByTestId('overtime-switch');
      await readsText(page, 'status', '上班中');

      await toggle.click();
      const sheet = page.getByTestId('overtime-sheet');
      await sheet.waitFor();
      await readsText(page, 'overtime-value', '1 小时');
      await shoot(page, 'overtime-sheet');
      await sheet.getByRole('button', { name: '取消' }).click();
      await sheet.waitFor({ state: 'detached' });
      assert.equal(await toggle.getAttribute('aria-checked'), 'false');
      assert.equal((await server.call('state.snapshot')).params.isOvertime, false);

      await toggle.click();
      await sheet.getByRole('button', { name: '4h' }).click();
      await readsText(page, 'overtime-value', '4 小时');
      await sheet.getByRole('button', { name: '确定' }).click();
      await sheet.waitFor({ state: 'detached' });
      const { params } = await server.call('state.snapshot');
      assert.equal(params.isOvertime, true);
      assert.equal(params.overtimeHours, 4);
      await readsText(page, 'overtime-hours', '加班 4 小时');
      assert.match(await page.getByTestId('overtime-text').textContent(), /（4小时）/);

      await toggle.click();
      await page.waitForFunction(() => document.querySelector('[data-testid="overtime-switch"]').ariaChecked === 'false');
      assert.equal((await server.call('state.snapshot')).params.isOvertime, false);
    });
  });

  it('browses the work calendar from December 2026 to January 2027 and back', async () => {
    await server.call('test.setClock', { now: at('2026-12-15', 10, 0) });
    await withPage(browser.context, server.url, async (page) => {
      await readsText(page, 'status', '上班中');
      await page.getByTestId('calendar-card').click();
      const sheet = page.getByTestId('calendar-sheet');
      await readsText(page, 'calendar-title', '2026年12月');
      assert.match(await page.getByTestId('calendar-detail').textContent(), /2026-12-15/);
      await shoot(page, 'calendar-sheet');
      await sheet.getByRole('button', { name: '下个月' }).click();
      await readsText(page, 'calendar-title', '2027年1月');
      await readsText(page, 'calendar-detail', '点击日期查看上班时长');
      await sheet.getByRole('button', { name: '上个月' }).click();
      await readsText(page, 'calendar-title', '2026年12月');
      await sheet.getByRole('button', { name: '2026-12-25' }).click();
      await readsText(page, 'calendar-detail', '2026-12-25工作日无上班记录');
      await sheet.getByRole('button', { name: '回今天' }).click();
      await page.getByTestId('calendar-detail').filter({ hasText: '2026-12-15' }).waitFor();
    });
  });

  it('writes 450 minutes for 7.5 hours typed into the income chart', async () => {
    await withPage(browser.context, server.url, async (page) => {
      await readsText(page, 'status', '上班中');
      await page.getByTestId('month-card').click();
      const sheet = page.getByTestId('income-sheet');
      await sheet.waitFor();
      await page.getByTestId('edit-switch').click();
      await page.getByTestId('bar-10').click();
      await page.getByTestId('hours-input').fill('7.5');
      await sheet.getByRole('button', { name: '保存' }).click();
      await page.getByTestId('day-editor').waitFor({ state: 'detached' });
      const entry = (await server.call('workLog.month', { month: '2025-03' }))['2025-03-10'];
      assert.equal(entry.minutes, 450);
      assert.equal(entry.billing.manual, true);
      await page.getByTestId('bar-10').click();
      assert.equal(await page.getByTestId('hours-input').inputValue(), '7.5');
      await shoot(page, 'income-sheet');
    });
  });

  it('keeps focus inside a sheet, closes it on Escape and gives focus back', async () => {
    await withPage(browser.context, server.url, async (page) => {
      await readsText(page, 'status', '上班中');
      const card = page.getByTestId('calendar-card');
      await card.focus();
      await page.keyboard.press('Enter');
      const sheet = page.getByTestId('calendar-sheet');
      await sheet.getByRole('button', { name: '上个月' }).waitFor();
      const focused = () => page.evaluate(() => document.activeElement?.getAttribute('aria-label') ?? document.activeElement?.textContent?.trim());
      await page.waitForFunction(() => document.activeElement?.getAttribute('aria-label') === '上个月');
      await page.keyboard.press('Shift+Tab');
      assert.equal(await focused(), '关闭');
      await page.keyboard.press('Tab');
      assert.equal(await focused(), '上个月');
      await page.keyboard.press('Escape');
      await sheet.waitFor({ state: 'detached' });
      assert.equal(await page.evaluate(() => document.activeElement?.dataset.testid), 'calendar-card');
    });
  });

  it('springs a short drag back and closes the sheet on a long one', async () => {
    await withPage(browser.context, server.url, async (page) => {
      await readsText(page, 'status', '上班中');
      await page.getByTestId('overtime-switch').click();
      const sheet = page.getByTestId('overtime-sheet');
      await sheet.waitFor();
      await page.waitForTimeout(400);
      const handle = await sheet.locator('.handle').boundingBox();
      const drag = async (travel) => {
        await page.mouse.move(handle.x + handle.width / 2, handle.y + 2);
        await page.mouse.down();
        await page.mouse.move(handle.x + handle.width / 2, handle.y + 2 + travel, { steps: 5 });
        await page.mouse.up();
      };
      await drag(100);
      await page.waitForTimeout(600);
      assert.equal(await sheet.count(), 1, 'an offset of 60 px stays under the threshold');
      await drag(400);
      await sheet.waitFor({ state: 'detached' });
      assert.equal(await page.getByTestId('overtime-switch').getAttribute('aria-checked'), 'false');
      assert.equal((await server.call('state.snapshot')).params.isOvertime, false);
    });
  });

  it('switches the look with the theme switch and stores it', async () => {
    await withPage(browser.context, server.url, async (page) => {
      await readsText(page, 'status', '上班中');
      await page.getByTestId('theme-toggle').click();
      await page.waitForFunction(() => document.documentElement.classList.contains('dark'));
      assert.equal((await server.call('state.snapshot')).isDark, true);
      await page.waitForTimeout(500);
      const colours = await page.evaluate(() => ({
        page: getComputedStyle(document.body).backgroundColor,
        card: getComputedStyle(document.querySelector('[data-testid="rates"]')).backgroundColor,
      }));
      assert.deepEqual(colours, { page: 'rgb(13, 21, 38)', card: 'rgb(22, 33, 58)' });
      await page.getByTestId('theme-toggle').click();
      await page.waitForFunction(() => !document.documentElement.classList.contains('dark'));
      assert.equal((await server.call('state.snapshot')).isDark, false);
    });
  });

  it('finishes every transition at once when reduced motion is asked for', async () => {
    await withPage(browser.context, server.url, async (page) => {
      await page.emulateMedia({ reducedMotion: 'reduce' });
      await readsText(page, 'status', '上班中');
      const durations = await page.evaluate(() =>
        ['[data-testid="rates"]', '[data-testid="overtime-switch"]', '[data-testid="theme-toggle"]'].map(
          (selector) => getComputedStyle(document.querySelector(selector)).transitionDuration,
        ),
      );
      for (const duration of durations) assert.ok(duration.split(', ').every((d) => parseFloat(d) <= 0.00001), duration);
    });
  });
});
