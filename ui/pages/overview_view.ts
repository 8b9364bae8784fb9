import { fixed } from '../lib/money_text';
import type { OverviewFigures } from '../lib/page_figures';

export function heroLabel(f: OverviewFigures): string {
  return `${f.year}年${f.month}月 · 已赚${f.estimated ? '（含估算）' : ''}`;
}

export function countdownText(daysToPayday: number): string {
  return daysToPayday === 0 ? '今天发薪' : `距离发薪日还有 ${daysToPayday} 天`;
}

export interface Figure {
  label: string;
  value: string;
}

function worked(f: OverviewFigures, hourlyLabel: string, daysLabel: string): Figure {
  return f.hourly
    ? { label: hourlyLabel, value: `${fixed(f.workHours, 1)} 小时` }
    : { label: daysLabel, value: `${f.daysWorked} 天` };
}

export function gridCards(f: OverviewFigures): Figure[] {
  return [
    { label: '今日已赚', value: `¥${f.todayAmount}` },
    { label: '日均日薪', value: `¥${f.dailyPay}` },
    { label: '时薪', value: `¥${fixed(f.hourlyRate, 2)}` },
    worked(f, '已工作时长', '已工作天数'),
  ];
}

export function detailRows(f: OverviewFigures): Figure[] {
  return [
    { label: '排班方式', value: f.scheduleName },
    { label: '发薪日', value: `每月 ${f.payDay} 日` },
    { label: '本月天数', value: `${f.monthLength} 天` },
    worked(f, '本月记录工时（含今日）', '已过工作日'),
  ];
}
