// What the core answers for the settings, overview and wishlist pages.
import type { JobType } from './params';

export interface SettingsFigures {
  hourlyRate: number;
  minuteRate: number;
  dailyWorkMinutes: number;
  lunchBreakMinutes: number;
  workDaysPerMonth: number;
  scheduleName: string;
  /** Recorded hours of this month before today. */
  monthWorkedHours: number;
  trades: { key: JobType; name: string }[];
}

export interface OverviewFigures {
  year: number;
  month: number;
  monthLength: number;
  estimated: boolean;
  /** Money texts, with separators. */
  monthAmount: string;
  todayAmount: string;
  dailyPay: string;
  hourlyRate: number;
  daysToPayday: number;
  daysWorked: number;
  workHours: number;
  hourly: boolean;
  scheduleName: string;
  payDay: number;
}

export interface WishItem {
  /** Text until the account service gives its number. */
  id: string | number;
  name: string;
  price: number;
  done: boolean;
}

export interface WishlistView {
  hourlyRate: number;
  items: WishItem[];
}
