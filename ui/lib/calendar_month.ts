import type { CalendarKind } from './day_refresh';
import type { DateKey } from './params';

/** One day of the work calendar's month grid, as the core answers it. */
export interface CalendarCell {
  key: DateKey;
  day: number;
  inMonth: boolean;
  type: CalendarKind;
  /** "休", "班" or empty. */
  label: string;
  hasWork: boolean;
  workMinutes: number;
  workText: string;
  isToday: boolean;
}

/** calendar.month: a month as weeks from Monday, and today's cell. */
export interface CalendarMonth {
  year: number;
  month: number;
  headers: string[];
  cells: CalendarCell[];
  today: CalendarCell;
}

export interface IncomeDay {
  day: number;
  key: DateKey;
  minutes: number;
  amount: number;
  estimated: boolean;
  isToday: boolean;
}

/** income.month: every day of the current month with what it earned. */
export interface IncomeMonth {
  year: number;
  month: number;
  days: IncomeDay[];
  /** The sum of the days as money text. */
  totalText: string;
}
