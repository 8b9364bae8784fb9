import { fixed } from '../lib/money_text';
import type { SettingsFigures } from '../lib/page_figures';
import type { Params, ScheduleType } from '../lib/params';

const decimalNotation = /^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/;

/**
 * What an amount or multiplier field puts into the record: the number typed in decimal notation,
 * 0 when the field is empty or holds no number. A number beyond a double stays Infinity, which
 * the core refuses with its message.
 */
export function readAmount(text: string): number {
  const trimmed = text.trim();
  return decimalNotation.test(trimmed) ? Number(trimmed) : 0;
}

/** The payday field: the integer part of the number typed; 1 when empty or 0. */
export function readPayDay(text: string): number {
  const day = Math.trunc(readAmount(text));
  return day === 0 ? 1 : day;
}

export const workDaysOf: Record<ScheduleType, number> = { double: 21.75, single: 26, alt: 24 };

export function workDaysTip(schedule: ScheduleType): string {
  return `月均计薪 ${workDaysOf[schedule] ?? 21.75} 天`;
}

export function rateFormula(params: Params, figures: SettingsFigures): string {
  const rate = figures.hourlyRate;
  const minute = fixed(figures.minuteRate, 4);
  if (params.salaryType === 'hourly') {
    const daily = (figures.dailyWorkMinutes / 60) * rate;
    return `时薪制·时薪 ¥${fixed(rate, 2)}/h · 每分钟 ¥${minute} · 日薪 ¥${fixed(daily, 2)}`;
  }
  return (
    `时薪=月均收入÷(月均计薪天数×日有效工时)；${figures.scheduleName}·月均计薪 ` +
    `${figures.workDaysPerMonth} 天·时薪 ¥${fixed(rate, 3)}/h·每分钟 ¥${minute}`
  );
}

export function hoursLines(figures: SettingsFigures): [string, string] {
  const hours = figures.dailyWorkMinutes / 60;
  const lunch = figures.lunchBreakMinutes;
  const first =
    lunch > 0 ? `有效工作时长=下班时间-上班时间-午休(${lunch}分钟)` : '有效工作时长=下班时间-上班时间（无午休）';
  return [first, `每日有效 ${fixed(hours, 2)} 小时 · 日薪 ¥${fixed(hours * figures.hourlyRate, 2)}`];
}

export function hourlyWageText(params: Params): string {
  return fixed(params.hourlySalary, 1);
}
