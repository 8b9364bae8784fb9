import type { DateKey } from './params';

export type DayKind = 'statutory' | 'workday' | 'rest';
export type CalendarKind = 'holiday' | 'workday' | 'weekend' | 'weekday';

export type DayState = 'before' | 'working' | 'lunch' | 'after' | 'holiday' | 'leave';

/** What one full refresh of today answers (clock.refresh). */
export interface DayRefresh {
  now: number;
  dateKey: DateKey;
  state: DayState;
  /** The state badge, the label above the amount and the countdown, worded by the core. */
  statusText: string;
  earnedLabel: string;
  workedMinutes: number;
  earnedAmount: number;
  restToday: boolean;
  manualToday: boolean;
  fishing: boolean;
  dailyWorkMinutes: number;
  hourlyRate: number;
  minuteRate: number;
  secondsToWorkEnd: number;
  secondsToWorkStart: number;
  countdownLabel: string;
  countdownSeconds: number;
  monthAmount: number;
  monthEstimated: boolean;
  monthAmountText: string;
  dailyAmountText: string;
  dayKind: DayKind;
  calendarKind: CalendarKind;
  overtimeHourlyRate: number;
  worker: { name: string; imgPath: string };
  message: { text: string; sub: string };
}
