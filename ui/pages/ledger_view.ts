import { formatMoney } from '../lib/money_text';
import type { DateKey, ExtraIncomeItem } from '../lib/params';

/** Later dates first; entries of one date keep their stored order. */
export function sortedEntries(items: readonly ExtraIncomeItem[] | undefined): ExtraIncomeItem[] {
  return [...(items ?? [])].sort((a, b) => (a.date < b.date ? 1 : a.date > b.date ? -1 : 0));
}

/** The sum over every entry, whatever its date; an amount that is not a number counts 0. */
export function totalText(items: readonly ExtraIncomeItem[] | undefined): string {
  return formatMoney((items ?? []).reduce((sum, item) => sum + (Number.isFinite(item.amount) ? item.amount : 0), 0));
}

export function amountText(amount: number): string {
  return `+¥${formatMoney(amount)}`;
}

export function dateKeyOf(year: number, month: number, day: number): DateKey {
  return `${year}-${String(month).padStart(2, '0')}-${String(day).padStart(2, '0')}`;
}

export function localToday(now: Date = new Date()): DateKey {
  return dateKeyOf(now.getFullYear(), now.getMonth() + 1, now.getDate());
}

const dateShape = /^(\d{4})-(\d{2})-(\d{2})$/;

/** The picker's field text: 2025-03-07 -> 2025年03月07日; "选择日期" when empty. */
export function pickerText(value: string): string {
  const parts = dateShape.exec(value);
  return parts ? `${parts[1]}年${parts[2]}月${parts[3]}日` : '选择日期';
}

export interface ShownMonth {
  year: number;
  month: number;
}

/** The value's month when it has the form YYYY-MM-DD, else none. */
export function monthOfValue(value: string): ShownMonth | undefined {
  const parts = dateShape.exec(value);
  return parts ? { year: Number(parts[1]), month: Number(parts[2]) } : undefined;
}

export function shiftMonth(shown: ShownMonth, by: number): ShownMonth {
  const index = shown.year * 12 + shown.month - 1 + by;
  return { year: Math.floor(index / 12), month: (index % 12) + 1 };
}

/** Empty cells before day 1 (Sunday first) and the number of days. */
export function monthCells(shown: ShownMonth): { blanks: number; days: number } {
  return {
    blanks: new Date(shown.year, shown.month - 1, 1).getDay(),
    days: new Date(shown.year, shown.month, 0).getDate(),
  };
}

/** The day a key moves the focus to in the calendar grid, within the shown month. */
export function movedDay(day: number, key: string, days: number): number | undefined {
  const step: Record<string, number> = { ArrowLeft: -1, ArrowRight: 1, ArrowUp: -7, ArrowDown: 7 };
  if (key === 'Home') return 1;
  if (key === 'End') return days;
  if (!(key in step)) return undefined;
  return Math.min(days, Math.max(1, day + step[key]));
}
