// View logic of the clock page: pure functions from what the core evaluated to what is shown.

import type { DayRefresh } from '../lib/day_refresh';
import type { Params } from '../lib/params';

export function clockText(totalSeconds: number): string {
  const s = Math.max(0, Math.floor(totalSeconds));
  const pad = (n: number) => String(n).padStart(2, '0');
  return `${pad(Math.floor(s / 3600))}:${pad(Math.floor((s % 3600) / 60))}:${pad(s % 60)}`;
}

export interface Progress {
  percent: number;
  text: string;
}

export function progress(workedMinutes: number, dailyMinutes: number): Progress {
  const percent = dailyMinutes > 0 ? Math.min(100, Math.floor((workedMinutes / dailyMinutes) * 100 + 0.5)) : 0;
  const hours = Math.floor(workedMinutes / 60);
  const minutes = workedMinutes % 60;
  return { percent, text: `已工作 ${hours}小时${minutes}分钟 · 进度 ${percent}%` };
}

/** The live amount as the odometer shows it: three decimals. */
export function liveAmountText(amount: number): string {
  return (Number.isFinite(amount) ? amount : 0).toFixed(3);
}

export type TagType = 'workday' | 'holiday' | 'weekend' | 'weekday';

export interface DayTag {
  type: TagType;
  label: string;
}

export function dayTag(refresh: Pick<DayRefresh, 'calendarKind' | 'dayKind'>): DayTag {
  if (refresh.calendarKind === 'workday') return { type: 'workday', label: '补班日' };
  if (refresh.dayKind === 'statutory') return { type: 'holiday', label: '法定节日' };
  if (refresh.dayKind === 'rest') return { type: 'weekend', label: '休息日' };
  return { type: 'weekday', label: '工作日' };
}

/** "3月12日 周三" of a date key. */
export function dateText(dateKey: string): string {
  const [year, month, day] = dateKey.split('-').map(Number);
  const weekday = new Date(year, month - 1, day).getDay();
  return `${month}月${day}日 周${'日一二三四五六'[weekday]}`;
}

type OvertimeParams = Pick<
  Params,
  'overtimeType' | 'overtimeHours' | 'overtimeHourly' | 'weekdayOvertimeRate' | 'weekendOvertimeRate' | 'holidayOvertimeRate'
>;

export function overtimeText(params: OvertimeParams, refresh: Pick<DayRefresh, 'dayKind' | 'overtimeHourlyRate'>): string {
  const hours = Number(params.overtimeHours) || 0;
  const note = hours > 0 ? `（${hours}小时）` : '';
  if (params.overtimeType === 'rate') {
    const [kind, multiplier] =
      refresh.dayKind === 'statutory'
        ? ['法定节日', params.holidayOvertimeRate]
        : refresh.dayKind === 'rest'
          ? ['休息日', params.weekendOvertimeRate]
          : ['平时', params.weekdayOvertimeRate];
    return `今天加班${note}，${kind} ${multiplier} 倍 · ¥${refresh.overtimeHourlyRate.toFixed(3)}/时，打开后计时`;
  }
  if (params.overtimeHourly > 0) return `今天加班${note}，按小时 ¥${params.overtimeHourly}/时`;
  return '请先在设置填写大于 0 的加班时薪';
}

export function overtimeSwitchDisabled(params: Pick<Params, 'overtimeType' | 'overtimeHourly'>): boolean {
  return params.overtimeType === 'hour' && !(params.overtimeHourly > 0);
}

/** The hours the overtime sheet opens on. */
export function overtimeSheetHours(params: Pick<Params, 'overtimeHours'>): number {
  const stored = Number(params.overtimeHours);
  return stored > 0 ? stored : 1;
}

export function fallbackPicture(params: Pick<Params, 'jobType' | 'gender'>): string {
  const job = params.jobType || 'office';
  const gender = params.gender === '女' ? '女' : '男';
  return `/assets/workers/${job}/01-${gender}-精神满满.webp`;
}

export interface RateTexts {
  hourly: string;
  perMinute: string;
  daily: string;
}

export function rateTexts(refresh: Pick<DayRefresh, 'hourlyRate' | 'minuteRate' | 'dailyWorkMinutes' | 'dailyAmountText'>): RateTexts {
  return {
    hourly: `¥${refresh.hourlyRate.toFixed(2)}/时`,
    perMinute: `¥${refresh.minuteRate.toFixed(4)}`,
    daily: `¥${refresh.dailyAmountText}（${(refresh.dailyWorkMinutes / 60).toFixed(2)}小时）`,
  };
}

/** The settings record after the rest switch: today leaves or joins the rest dates, leave is cleared. */
export function restSwitchParams(params: Params, dateKey: string): { params: Params; resting: boolean } {
  const dates = params.restDates ?? [];
  const resting = params.isLeave || dates.includes(dateKey);
  return {
    resting,
    params: {
      ...params,
      isLeave: false,
      restDates: resting ? dates.filter((date) => date !== dateKey) : [...dates, dateKey],
    },
  };
}
