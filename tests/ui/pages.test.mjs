// The settings, ledger, overview and wishlist pages in Chromium against browser mode with a pinned
// clock. Every stored value is read back through the core.
import { beforeEach, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { screensFolder, withPage } from './chromium.mjs';
import { at, browser, server } from './suite.mjs';

const screens = screensFolder();

// 2025-03-12 is an ordinary Wednesday; 2025-10-01 is National Day.
const wednesday = at('2025-03-12', 10, 30);
const nationalDay = at('2025-10-01', 10, 30);

beforeEach(async () => {
  await server.call('params.reset');
  await server.call('test.setClock', { now: wednesday });
  for (const { id } of (await server.call('wishlist.list')).items) await server.call('wishlist.remove', { id: String(id) });
});

const stored = async () => (await server.call('state.snapshot')).params;

async function until(condition, what) {
  for (let tries = 0; tries < 100; tries++) {
    if (await condition()) return;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  assert.fail(`timed out waiting for ${what}`);
}

// Answers every dialog with `answer.ok` and keeps its text.
function answerDialogs(page) {
  const dialogs = { seen: [], ok: true };
  page.on('dialog', async (dialog) => {
    dialogs.seen.push(dialog.message());
    await (dialogs.ok ? dialog.accept() : dialog.dismiss());
  });
  return dialogs;
}

async function open(page, tab) {
  await page.getByTestId(`tab-${tab}`).click();
  await page.getByTestId(`page-${tab}`).waitFor();
}

async function commit(page, label, text) {
  const field = page.getByLabel(label, { exact: true });
  await field.fill(text);
  await field.press('Tab');
}

async function screenshot(page, name) {
  for (const theme of ['light', 'dark']) {
    await server.call('theme.set', { isDark: theme === 'dark' });
    await page.waitForFunction((dark) => document.documentElement.classList.contains('dark') === dark, theme === 'dark');
    await page.waitForTimeout(700);
    await page.screenshot({ path: join(screens, `${name}-${theme}.png`) });
  }
  await server.call('theme.set', { isDark: false });
}

describe('settings page', () => {
  it('a new monthly pay shows on the clock amount and in the wishlist hourly rate', async () => {
    await withPage(browser.context, server.url, async (page) => {
      answerDialogs(page);
      await open(page, 'settings');
      await commit(page, '税后月薪（到手工资）', '10875');
      await until(async () => (await stored()).monthlySalary === 10875, 'the pay to be stored');
      await page.getByTestId('rate-formula').getByText('时薪 ¥62.500/h').waitFor();
      await screenshot(page, 'settings');
      await page.getByRole('button', { name: '恢复默认参数' }).scrollIntoViewIfNeeded();
      await screenshot(page, 'settings-end');
      await open(page, 'clock');
      await page.getByTestId('live-amount').getByLabel('93.750').waitFor();
      await open(page, 'wishlist');
      await page.getByTestId('wish-rate').filter({ hasText: '时薪 ¥62.50，攒够就能买' }).waitFor();
    });
  });

  it('shows each refused value and keeps the stored record; odd text gives a sound value', async () => {
    const rows = [
      { label: '每月发薪日', text: '32', message: '发薪日须为1到31日' },
      { label: '每月发薪日', text: '-5', message: '发薪日须为1到31日' },
      { label: '税后月薪（到手工资）', text: '-5', message: '工资、工时和倍率须为有效的非负数字' },
      { label: '税后月薪（到手工资）', text: '1e309', message: '工资、工时和倍率须为有效的非负数字' },
      { label: '上班时间', text: '', message: '请输入有效的工作与午休时间' },
      { label: '下班时间', text: '09:00', message: '下班时间须晚于上班时间，当前暂不支持跨夜班' },
      { label: '税后月薪（到手工资）', text: 'abc', field: 'monthlySalary', value: 0 },
      { label: '税后月薪（到手工资）', text: '0x10', field: 'monthlySalary', value: 0 },
      { label: '税后月薪（到手工资）', text: 'NaN', field: 'monthlySalary', value: 0 },
      { label: '税后月薪（到手工资）', text: '🧧‏مرحبا', field: 'monthlySalary', value: 0 },
      { label: '每月发薪日', text: '7.9', field: 'payDay', value: 7 },
      { label: '每月发薪日', text: '', field: 'payDay', value: 1 },
    ];
    await withPage(browser.context, server.url, async (page) => {
      const dialogs = answerDialogs(page);
      await open(page, 'settings');
      for (const row of rows) {
        const before = await stored();
        dialogs.seen.length = 0;
        await commit(page, row.label, row.text);
        if (row.message) {
          await until(() => dialogs.seen.length > 0, `the message for ${row.label} ${row.text}`);
          assert.deepEqual(dialogs.seen, [row.message], `${row.label} ${row.text}`);
          assert.deepEqual(await stored(), before, `${row.label} ${row.text}`);
        } else {
          await until(async () => (await stored())[row.field] === row.value, `${row.field} ${row.value}`);
          assert.deepEqual(dialogs.seen, [], `${row.label} ${row.text}`);
          // A changed value comes back to the field; the next row types into it only after that.
          if (before[row.field] !== row.value) {
            const field = page.getByLabel(row.label, { exact: true });
            await until(async () => (await field.inputValue()) === String(row.value), `the field showing ${row.value}`);
          }
        }
      }
    });
  });

  it('a trade applies its preset and keeps the amounts', async () => {
    await withPage(browser.context, server.url, async (page) => {
      await open(page, 'settings');
      await commit(page, '税后月薪（到手工资）', '8000');
      await until(async () => (await stored()).monthlySalary === 8000, 'the pay to be stored');
      await page.getByRole('button', { name: '外卖行业' }).click();
      await page.getByTestId('hours-formula').getByText('有效工作时长=下班时间-上班时间（无午休）').waitFor();
      const params = await stored();
      assert.deepEqual(
        [params.jobType, params.hasLunch, params.workStart, params.workEnd, params.scheduleType, params.monthlySalary],
        ['delivery', false, '10:00', '21:00', 'alt', 8000],
      );
      assert.equal(await page.getByLabel('午休开始').count(), 0);
      assert.equal(await page.getByRole('button', { name: '外卖行业' }).getAttribute('aria-pressed'), 'true');
    });
  });

  it('restoring the defaults asks first; Cancel keeps everything', async () => {
    await server.call('extraIncome.add', { amount: 50, note: '奖金', date: '2025-03-01' });
    const changed = await server.call('params.apply', { params: { ...(await stored()), payDay: 10 } });
    await withPage(browser.context, server.url, async (page) => {
      const dialogs = answerDialogs(page);
      await open(page, 'settings');
      dialogs.ok = false;
      await page.getByRole('button', { name: '恢复默认参数' }).click();
      await until(() => dialogs.seen.length === 1, 'the question');
      assert.deepEqual(dialogs.seen, ['确定要恢复默认参数吗？']);
      await page.waitForTimeout(200);
      assert.deepEqual(await stored(), changed);
      dialogs.ok = true;
      await page.getByRole('button', { name: '恢复默认参数' }).click();
      await until(async () => (await stored()).payDay === 15, 'the defaults');
      assert.deepEqual((await stored()).extraIncome, []);
    });
  });
});

describe('ledger page', () => {
  it('adds two entries on different dates, totals them, deletes one, and reloads the same', async () => {
    await withPage(browser.context, server.url, async (page) => {
      const dialogs = answerDialogs(page);
      await open(page, 'ledger');
      await page.getByText('还没有额外收入记录').waitFor();
      assert.equal(await page.getByTestId('ledger-total').textContent(), '¥0.00');

      await page.getByRole('button', { name: '＋ 添加额外收入' }).click();
      await page.getByLabel('金额（元）').fill('abc');
      await page.getByRole('button', { name: '添加', exact: true }).click();
      await until(() => dialogs.seen.length === 1, 'the amount message');
      assert.deepEqual(dialogs.seen, ['请输入有效金额']);
      await page.getByLabel('金额（元）').fill('1234.5');
      await page.getByRole('button', { name: '添加', exact: true }).click();
      await page.getByText('+¥1,234.50').waitFor();

      // The second entry's date is picked by keyboard: a month back, day 1, two days right, Enter.
      await page.getByRole('button', { name: '＋ 添加额外收入' }).click();
      await page.getByLabel('金额（元）').fill('100');
      await page.getByLabel('备注').fill('🧧 红包');
      await page.getByRole('button', { name: /^外快日期：/ }).click();
      await page.getByRole('button', { name: '上个月' }).click();
      await page.getByRole('group', { name: '选择外快日期' }).getByRole('button', { name: /月1日$/ }).focus();
      await page.keyboard.press('ArrowRight');
      await page.keyboard.press('ArrowRight');
      await page.keyboard.press('Enter');
      const picked = await page.getByRole('button', { name: /^外快日期：/ }).getAttribute('aria-label');
      assert.match(picked, /月03日$/);
      await page.getByRole('button', { name: /^外快日期：/ }).click();
      await page.keyboard.press('Escape');
      assert.equal(await page.getByRole('group', { name: '选择外快日期' }).count(), 0);
      await page.getByRole('button', { name: '添加', exact: true }).click();
      await page.getByTestId('ledger-total').filter({ hasText: '¥1,334.50' }).waitFor();
      const notes = await page.getByTestId('ledger-entry').allTextContents();
      assert.equal(notes.length, 2);
      assert.match(notes[1], /🧧 红包/, 'the earlier date comes second');

      await screenshot(page, 'ledger');
      await page.getByRole('button', { name: '删除提成/绩效' }).click();
      await page.getByTestId('ledger-total').filter({ hasText: '¥100.00' }).waitFor();
      assert.ok(dialogs.seen.includes('确定删除这条记录吗？'));

      await page.reload();
      await open(page, 'ledger');
      await page.getByTestId('ledger-total').filter({ hasText: '¥100.00' }).waitFor();
      assert.equal(await page.getByTestId('ledger-entry').count(), 1);
      assert.deepEqual(
        (await stored()).extraIncome.map((item) => [item.amount, item.note]),
        [[100, '🧧 红包']],
      );
    });
  });
});

describe('overview page', () => {
  const rows = [
    {
      name: 'workday',
      now: wednesday,
      label: '2025年3月 · 已赚（含估算）',
      amount: '¥7,187.50',
      countdown: '距离发薪日还有 3 天',
      cards: ['¥187.50', '¥1,000.00', '¥125.00', '8 天'],
    },
    {
      name: 'holiday',
      now: nationalDay,
      label: '2025年10月 · 已赚',
      amount: '¥0.00',
      countdown: '距离发薪日还有 14 天',
      cards: ['¥0.00', '¥1,000.00', '¥125.00', '0 天'],
    },
  ];
  for (const row of rows) {
    it(`shows the engine's figures on a ${row.name}`, async () => {
      await server.call('params.apply', { params: { ...(await stored()), monthlySalary: 21750 } });
      await server.call('test.setClock', { now: row.now });
      const engine = await server.call('overview.refresh');
      assert.equal(`¥${engine.monthAmount}`, row.amount);
      await withPage(browser.context, server.url, async (page) => {
        await open(page, 'overview');
        await page.getByTestId('overview-month-amount').filter({ hasText: row.amount }).waitFor();
        assert.equal(await page.getByTestId('overview-label').textContent(), row.label);
        assert.equal(await page.getByTestId('overview-countdown').textContent(), row.countdown);
        const cards = await page.getByTestId('overview-card').locator('div:nth-child(2)').allTextContents();
        assert.deepEqual(cards, row.cards);
        const details = (await page.getByTestId('overview-row').allTextContents()).map((text) => text.replace(/\s+/g, ''));
        assert.deepEqual(details, ['排班方式双休', '发薪日每月15日', '本月天数31天', `已过工作日${row.cards[3].replace(' ', '')}`]);
        if (row.name === 'workday') await screenshot(page, 'overview');
      });
    });
  }
});

describe('wishlist page', () => {
  it('prices wishes in working hours, ticks, deletes and keeps the list over a reload', async () => {
    await server.call('params.apply', { params: { ...(await stored()), monthlySalary: 10875 } });
    await withPage(browser.context, server.url, async (page) => {
      const dialogs = answerDialogs(page);
      await open(page, 'wishlist');
      await page.getByText('还没有愿望').waitFor();
      const add = async (name, price) => {
        await page.getByRole('button', { name: '＋ 添加愿望' }).click();
        await page.getByLabel('愿望名称').fill(name);
        await page.getByLabel('价格（元）').fill(price);
        await page.getByRole('button', { name: '添加', exact: true }).click();
      };
      await add('   ', '10');
      await until(() => dialogs.seen.length === 1, 'the name message');
      await page.getByLabel('价格（元）').fill('0x10');
      await page.getByLabel('愿望名称').fill('书');
      await page.getByRole('button', { name: '添加', exact: true }).click();
      await until(() => dialogs.seen.length === 2, 'the price message');
      assert.deepEqual(dialogs.seen, ['请输入愿望名称', '请输入有效价格']);
      await page.getByRole('button', { name: '取消' }).click();

      await add('新手机', '100');
      await page.getByTestId('wish-hours').filter({ hasText: '还需工作约 1.6 小时' }).waitFor();
      await add('🎮 游戏机', '5999');
      await page.getByTestId('wish-hours').filter({ hasText: '还需工作约 96.0 小时' }).waitFor();
      await page.getByRole('button', { name: '标记新手机为已完成' }).click();
      await page.getByRole('button', { name: '标记新手机为未完成' }).waitFor();
      await screenshot(page, 'wishlist');
      await page.getByRole('button', { name: '删除🎮 游戏机' }).click();
      await until(async () => (await page.getByTestId('wish').count()) === 1, 'the deletion');
      assert.ok(dialogs.seen.includes('确定删除这个愿望吗？'));

      await page.reload();
      await open(page, 'wishlist');
      await page.getByRole('button', { name: '标记新手机为未完成' }).waitFor();
      assert.equal(await page.getByTestId('wish').count(), 1);
      const { items } = await server.call('wishlist.list');
      assert.deepEqual(
        items.map((item) => [item.name, item.price, item.done]),
        [['新手机', 100, true]],
      );
    });
  });
});
