// The settings record as the core stores and answers it. The core validates every record it is
// given; these types only keep the interface from building a malformed one.

export type SalaryType = 'monthly' | 'hourly';
export type OvertimeType = 'rate' | 'hour';
export type ScheduleType = 'double' | 'single' | 'alt';
export type JobType = 'office' | 'catering' | 'construction' | 'delivery' | 'sales' | 'transport';
export type Gender = '男' | '女';

/** A date key, YYYY-MM-DD. */
export type DateKey = string;
/** A time of day, HH:MM on the 24-hour clock. */
export type TimeOfDay = string;

export interface ExtraIncomeItem {
  id: string;
  amount: number;
  date: DateKey;
  note: string;
}

export interface Params {
  salaryType: SalaryType;
  monthlySalary: number;
  monthlyFund: number;
  yearlyBonus: number;
  hourlySalary: number;
  monthWorkedHours: number;
  hasLunch: boolean;
  workStart: TimeOfDay;
  workEnd: TimeOfDay;
  lunchStart: TimeOfDay;
  lunchEnd: TimeOfDay;
  overtimeType: OvertimeType;
  weekdayOvertimeRate: number;
  weekendOvertimeRate: number;
  holidayOvertimeRate: number;
  overtimeHourly: number;
  scheduleType: ScheduleType;
  payDay: number;
  /** Empty when no join date is set. */
  joinDate: DateKey | '';
  isOvertime: boolean;
  overtimeHours: number;
  isLeave: boolean;
  extraIncome: ExtraIncomeItem[];
  jobType: JobType;
  gender: Gender;
  restDates?: DateKey[];
}
