// View logic of the clock page: pure functions from what the core evaluated to what is shown.

import type { DayRefresh, DayState } from '../lib/day_refresh';

export function statusText(refresh: Pick<DayRefresh, 'state' | 'restToday' | 'fishing'>): string {
  if (refresh.state === 'leave' && refresh.restToday) return '今日休息';
  if (refresh.fishing) return '摸鱼中';
  switch (refresh.state) {
    case 'after':
      return '下班了';
    case 'lunch':
      return '午休中';
    case 'working':
      return '上班中';
    case 'leave':
      return '请假中';
    case 'holiday':
      return '休息日';
    default:
      return '未开始';
  }
}

export function earnedLabel(state: DayState): string {
  switch (state) {
    case 'leave':
      return '今日休息 · 暂停计薪';
    case 'after':
      return '今日已赚';
    case 'lunch':
      return '午休中 · 暂停累计';
    default:
      return '此刻已赚';
  }
}

export interface Countdown {
  label: string;
  seconds: number;
}

export function countdown(refresh: Pick<DayRefresh, 'state' | 'secondsToWorkEnd' | 'secondsToWorkStart'>): Countdown {
  if (refresh.state === 'before' && refresh.secondsToWorkStart > 0) {
    return { label: '距离上班还有', seconds: refresh.secondsToWorkStart };
  }
  return { label: '距离下班还有', seconds: Math.max(0, refresh.secondsToWorkEnd) };
}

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
