import { describe, expect, it } from 'vitest';
import { fixed, formatMoney } from '../lib/money_text';
import type { OverviewFigures, SettingsFigures } from '../lib/page_figures';
import type { Params } from '../lib/params';
import { monthCells, movedDay, pickerText, shiftMonth, sortedEntries, totalText } from './ledger_view';
import { countdownText, detailRows, gridCards, heroLabel } from './overview_view';
import { hourlyWageText, hoursLines, rateFormula, readAmount, readPayDay, workDaysTip } from './settings_view';
import { hoursText, priceText, rateLine, toggleLabel } from './wishlist_view';

describe('money texts', () => {
  it.each([
    [1234.5, '1,234.50'],
    [0, '0.00'],
    [1234567.891, '1,234,567.89'],
    [-1234.5, '-1,234.50'],
    [NaN, '0.00'],
  ])('%s -> %s', (amount, text) => expect(formatMoney(amount)).toBe(text));
  it('fixes halves away from zero on the exact value', () => expect(fixed(2.5, 0)).toBe('3'));
});

describe('settings fields', () => {
  it.each([
    ['', 0],
    ['abc', 0],
    ['NaN', 0],
    ['0x10', 0],
    ['12', 12],
    [' 7.5 ', 7.5],
    ['-5', -5],
    ['1e309', Infinity],
  ])('amount %j -> %s', (text, value) => expect(readAmount(text)).toBe(value));
  it.each([
    ['', 1],
    ['0', 1],
    ['7.9', 7],
    ['32', 32],
    ['abc', 1],
  ])('payday %j -> %s', (text, day) => expect(readPayDay(text)).toBe(day));

  const figures: SettingsFigures = {
    hourlyRate: 0,
    minuteRate: 0,
    dailyWorkMinutes: 480,
    lunchBreakMinutes: 60,
    workDaysPerMonth: 21.75,
    scheduleName: '双休',
    monthWorkedHours: 0,
    trades: [],
  };
  it('fills the formulas of the defaults', () => {
    expect(rateFormula({ salaryType: 'monthly' } as Params, figures)).toBe(
      '时薪=月均收入÷(月均计薪天数×日有效工时)；双休·月均计薪 21.75 天·时薪 ¥0.000/h·每分钟 ¥0.0000',
    );
    expect(hoursLines(figures)).toEqual(['有效工作时长=下班时间-上班时间-午休(60分钟)', '每日有效 8.00 小时 · 日薪 ¥0.00']);
  });
  it('fills the hourly formula at 30 an hour', () => {
    const hourly = { ...figures, hourlyRate: 30, minuteRate: 0.5 };
    expect(rateFormula({ salaryType: 'hourly' } as Params, hourly)).toBe(
      '时薪制·时薪 ¥30.00/h · 每分钟 ¥0.5000 · 日薪 ¥240.00',
    );
  });
  it('reads lunch off', () =>
    expect(hoursLines({ ...figures, lunchBreakMinutes: 0 })[0]).toBe('有效工作时长=下班时间-上班时间（无午休）'));
  it('shows the stored hourly wage and the schedule tip', () => {
    expect(hourlyWageText({ hourlySalary: 30 } as Params)).toBe('30.0');
    expect(workDaysTip('single')).toBe('月均计薪 26 天');
  });
});

describe('ledger', () => {
  const items = [
    { id: '1', amount: 10, date: '2026-01-05', note: 'a' },
    { id: '2', amount: 1234.5, date: '2026-03-01', note: 'b' },
    { id: '3', amount: 5, date: '2026-01-05', note: 'c' },
  ];
  it('sorts later dates first and keeps the order within a date', () =>
    expect(sortedEntries(items).map((item) => item.id)).toEqual(['2', '1', '3']));
  it('sums every entry', () => {
    expect(totalText(items)).toBe('1,249.50');
    expect(totalText(undefined)).toBe('0.00');
  });
  it('shows the picker value as stored', () => {
    expect(pickerText('2025-03-07')).toBe('2025年03月07日');
    expect(pickerText('')).toBe('选择日期');
  });
  it('crosses year ends and lays out months Sunday first', () => {
    expect(shiftMonth({ year: 2024, month: 12 }, 1)).toEqual({ year: 2025, month: 1 });
    expect(shiftMonth({ year: 2025, month: 1 }, -1)).toEqual({ year: 2024, month: 12 });
    expect(monthCells({ year: 2024, month: 2 })).toEqual({ blanks: 4, days: 29 });
    expect(monthCells({ year: 2026, month: 3 }).blanks).toBe(0);
  });
  it.each([
    [10, 'ArrowRight', 11],
    [10, 'ArrowUp', 3],
    [2, 'ArrowUp', 1],
    [28, 'ArrowDown', 31],
    [10, 'End', 31],
    [10, 'a', undefined],
  ])('day %s with %s -> %s', (day, key, moved) => expect(movedDay(day, key, 31)).toBe(moved));
});

describe('overview', () => {
  const figures: OverviewFigures = {
    year: 2026,
    month: 3,
    monthLength: 31,
    estimated: true,
    monthAmount: '2,187.50',
    todayAmount: '187.50',
    dailyPay: '20,000.00',
    hourlyRate: 2500,
    daysToPayday: 0,
    daysWorked: 5,
    workHours: 12.96,
    hourly: false,
    scheduleName: '双休',
    payDay: 15,
  };
  it('labels the month and the countdown', () => {
    expect(heroLabel(figures)).toBe('2026年3月 · 已赚（含估算）');
    expect(countdownText(0)).toBe('今天发薪');
    expect(countdownText(30)).toBe('距离发薪日还有 30 天');
  });
  it('shows the rate without separators and days or hours by the pay mode', () => {
    expect(gridCards(figures).map((card) => card.value)).toEqual(['¥187.50', '¥20,000.00', '¥2500.00', '5 天']);
    expect(detailRows({ ...figures, hourly: true })[3]).toEqual({ label: '本月记录工时（含今日）', value: '13.0 小时' });
  });
});

describe('wishlist', () => {
  it.each([
    [100, 62.5, '1.6'],
    [100, 0, '--'],
  ])('price %s at %s -> %s', (price, rate, hours) => expect(hoursText(price, rate)).toBe(hours));
  it.each([
    [5999, '¥5999'],
    [12.5, '¥12.5'],
    [1e20, '¥100000000000000000000'],
  ])('price %s -> %s', (price, text) => expect(priceText(price)).toBe(text));
  it('names the rate and the toggle', () => {
    expect(rateLine(0)).toBe('时薪 ¥0.00，攒够就能买');
    expect(toggleLabel({ id: '1', name: '书', price: 1, done: false })).toBe('标记书为已完成');
    expect(toggleLabel({ id: '1', name: '书', price: 1, done: true })).toBe('标记书为未完成');
  });
});
