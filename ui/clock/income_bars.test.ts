import { describe, expect, it } from 'vitest';
import type { IncomeDay } from '../lib/calendar_month';
import { editedMinutes, formatShortAmount, hoursInput, incomeBars } from './income_bars';

const day = (n: number, amount: number, estimated = false): IncomeDay => ({
  day: n,
  key: `2026-03-${String(n).padStart(2, '0')}`,
  minutes: 0,
  amount,
  estimated,
  isToday: false,
});

describe('formatShortAmount', () => {
  const rows = [
    { amount: 12345, text: '¥1.2w' },
    { amount: 1500, text: '¥1.5k' },
    { amount: 999.6, text: '¥1000' },
    { amount: 0.4, text: '¥0' },
  ];
  it.each(rows)('$amount', ({ amount, text }) => expect(formatShortAmount(amount)).toBe(text));
});

describe('incomeBars', () => {
  it('leaves every bar flat when nothing was earned', () => {
    const bars = incomeBars([day(1, 0), day(2, 0)]);
    expect(bars.map((b) => b.percent)).toEqual([0, 0]);
    expect(bars.some((b) => b.hasWork)).toBe(false);
  });

  it('raises one earning day to the top and every other to 2 %, marking estimates', () => {
    const bars = incomeBars([day(1, 0), day(2, 300, true), day(3, 0.4)]);
    expect(bars.map((b) => b.percent)).toEqual([2, 100, 2]);
    expect(bars.map((b) => b.hasWork)).toEqual([false, true, true]);
    expect(bars[1].amountText).toBe('≈¥300');
  });
});

describe('day editor hours', () => {
  const rows = [
    { text: '7.5', minutes: 450 },
    { text: '8.04', minutes: 482 },
    { text: '  6小时', minutes: 360 },
    { text: '', minutes: undefined },
    { text: '半天', minutes: undefined },
    { text: '0', minutes: undefined },
    { text: '-2', minutes: undefined },
  ];
  it.each(rows)('"$text"', ({ text, minutes }) => expect(editedMinutes(text)).toBe(minutes));

  it('pre-fills a recorded day in hours with one decimal', () => {
    expect(hoursInput(450)).toBe('7.5');
    expect(hoursInput(0)).toBe('');
  });
});
