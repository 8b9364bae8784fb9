// The month income chart's bars from the days the core evaluated, and the hours field of the day editor.

import type { IncomeDay } from '../lib/calendar_month';

export interface IncomeBar extends IncomeDay {
  amountText: string;
  hasWork: boolean;
  percent: number;
}

function roundHalfUp(value: number): number {
  return Math.floor(value + 0.5);
}

export function formatShortAmount(amount: number): string {
  if (amount >= 10000) return `¥${(amount / 10000).toFixed(1)}w`;
  if (amount >= 1000) return `¥${(amount / 1000).toFixed(1)}k`;
  return `¥${roundHalfUp(amount)}`;
}

export function incomeBars(days: IncomeDay[]): IncomeBar[] {
  const top = Math.max(0, ...days.map((day) => day.amount));
  return days.map((day) => ({
    ...day,
    amountText: (day.estimated ? '≈' : '') + formatShortAmount(day.amount),
    hasWork: day.amount > 0,
    percent: top > 0 ? Math.max(2, roundHalfUp((day.amount / top) * 100)) : 0,
  }));
}

/** The hours a typed text starts with, as a decimal number; undefined when it starts with none. */
export function leadingHours(text: string): number | undefined {
  const match = /^\s*[+-]?(\d+\.?\d*|\.\d+)(e[+-]?\d+)?/i.exec(text);
  return match ? Number.parseFloat(match[0]) : undefined;
}

/** The minutes a save writes, or undefined when the text is refused. */
export function editedMinutes(text: string): number | undefined {
  const hours = leadingHours(text);
  if (hours === undefined || !(hours > 0)) return undefined;
  return Math.round(hours * 60);
}

/** The hours field pre-filled for a day. */
export function hoursInput(minutes: number): string {
  return minutes > 0 ? (minutes / 60).toFixed(1) : '';
}
