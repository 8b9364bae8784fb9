import { describe, expect, it } from 'vitest';
import {
  clockText,
  progress,
  dayTag,
  dateText,
  overtimeText,
  overtimeSwitchDisabled,
  overtimeSheetHours,
  restSwitchParams,
  fallbackPicture,
} from './clock_view';
import type { Params } from '../lib/params';

describe('clockText', () => {
  it('writes hours, minutes and seconds', () => {
    expect(clockText(0)).toBe('00:00:00');
    expect(clockText(3 * 3600 + 5 * 60 + 9)).toBe('03:05:09');
  });
});

describe('progress', () => {
  it.each([
    [125, 480, 26, '已工作 2小时5分钟 · 进度 26%'],
    [600, 480, 100, '已工作 10小时0分钟 · 进度 100%'],
    [30, 0, 0, '已工作 0小时30分钟 · 进度 0%'],
    [1, 200, 1, '已工作 0小时1分钟 · 进度 1%'],
  ])('%i of %i minutes', (worked, daily, percent, text) => {
    expect(progress(worked, daily)).toEqual({ percent, text });
  });
});

describe('day tag and date text', () => {
  const rows = [
    { name: 'adjusted working day', calendarKind: 'workday', dayKind: 'workday', tag: { type: 'workday', label: '补班日' } },
    { name: 'statutory holiday', calendarKind: 'holiday', dayKind: 'statutory', tag: { type: 'holiday', label: '法定节日' } },
    { name: 'weekend', calendarKind: 'weekend', dayKind: 'rest', tag: { type: 'weekend', label: '休息日' } },
    { name: 'ordinary day', calendarKind: 'weekday', dayKind: 'workday', tag: { type: 'weekday', label: '工作日' } },
  ] as const;
  it.each(rows)('$name', ({ calendarKind, dayKind, tag }) => expect(dayTag({ calendarKind, dayKind })).toEqual(tag));

  it('writes the date with its weekday', () => {
    expect(dateText('2025-03-12')).toBe('3月12日 周三');
    expect(dateText('2026-01-04')).toBe('1月4日 周日');
  });
});

describe('overtime text', () => {
  const base = {
    overtimeType: 'rate' as const,
    overtimeHours: 0,
    overtimeHourly: 0,
    weekdayOvertimeRate: 1.5,
    weekendOvertimeRate: 2,
    holidayOvertimeRate: 3,
  };
  const rows = [
    { name: 'rate on a working day', params: base, dayKind: 'workday', text: '今天加班，平时 1.5 倍 · ¥93.750/时，打开后计时' },
    { name: 'rate on a rest day with hours', params: { ...base, overtimeHours: 4 }, dayKind: 'rest', text: '今天加班（4小时），休息日 2 倍 · ¥93.750/时，打开后计时' },
    { name: 'by the hour', params: { ...base, overtimeType: 'hour' as const, overtimeHourly: 40 }, dayKind: 'workday', text: '今天加班，按小时 ¥40/时' },
    { name: 'by the hour at 0', params: { ...base, overtimeType: 'hour' as const }, dayKind: 'statutory', text: '请先在设置填写大于 0 的加班时薪' },
  ] as const;
  it.each(rows)('$name', ({ params, dayKind, text }) =>
    expect(overtimeText(params, { dayKind, overtimeHourlyRate: 93.75 })).toBe(text),
  );

  it('disables the switch only for hourly overtime at 0', () => {
    expect(overtimeSwitchDisabled({ overtimeType: 'hour', overtimeHourly: 0 })).toBe(true);
    expect(overtimeSwitchDisabled({ overtimeType: 'hour', overtimeHourly: 1 })).toBe(false);
    expect(overtimeSwitchDisabled({ overtimeType: 'rate', overtimeHourly: 0 })).toBe(false);
  });

  it('opens the sheet on the stored hours, else on 1', () => {
    expect(overtimeSheetHours({ overtimeHours: 3 })).toBe(3);
    expect(overtimeSheetHours({ overtimeHours: 0 })).toBe(1);
  });
});

describe('rest switch and fallback picture', () => {
  const params = { isLeave: false, restDates: ['2025-03-01'] } as unknown as Params;
  const rows = [
    { name: 'rests today', params, resting: false, dates: ['2025-03-01', '2025-03-12'] },
    { name: 'works again today', params: { ...params, restDates: ['2025-03-12'] }, resting: true, dates: [] },
    { name: 'leave is cleared, dates kept', params: { ...params, isLeave: true }, resting: true, dates: ['2025-03-01'] },
  ];
  it.each(rows)('$name', ({ params, resting, dates }) => {
    const next = restSwitchParams(params, '2025-03-12');
    expect(next.resting).toBe(resting);
    expect(next.params.restDates).toEqual(dates);
    expect(next.params.isLeave).toBe(false);
  });

  it('falls back to the first picture of the job and gender', () => {
    expect(fallbackPicture({ jobType: 'sales', gender: '女' })).toBe('/assets/workers/sales/01-女-精神满满.webp');
  });
});
