import type { DateKey } from './params';

/** The rates frozen into a work-log entry when it was made. */
export interface BillingSnapshot {
  regularHourly: number;
  overtimeHourly: number;
  rest: boolean;
  dailyMinutes: number;
  /** True for minutes entered by hand, false for the automatic record; absent in entries from elsewhere. */
  manual?: boolean;
}

/** One day of the work log. */
export interface WorkLogEntry {
  minutes: number;
  updatedAt: number;
  billing?: BillingSnapshot;
  /** The account service's revision, as the core received it. */
  revision?: unknown;
  modifiedAt?: number;
}

/** A month of the work log: the entries of the days present, by date key. */
export type MonthLog = Record<DateKey, WorkLogEntry>;

/** One changed day of the work log; `entry` is null when the day no longer has one. */
export interface WorkDay {
  date: DateKey;
  entry: WorkLogEntry | null;
}
