import { describe, expect, it } from 'vitest';
import type { DayState } from '../lib/day_refresh';
import { countdown, clockText, earnedLabel, progress, statusText } from './clock_view';

describe('statusText', () => {
  const cases: Array<[DayState, boolean, boolean, string]> = [
    ['leave', true, false, '今日休息'],
    ['leave', true, true, '今日休息'],
    ['leave', false, false, '请假中'],
    ['before', false, true, '摸鱼中'],
    ['after', false, false, '下班了'],
    ['lunch', false, false, '午休中'],
    ['working', false, false, '上班中'],
    ['holiday', false, false, '休息日'],
    ['before', false, false, '未开始'],
  ];
  it.each(cases)('%s rest=%s fishing=%s', (state, restToday, fishing, text) => {
    expect(statusText({ state, restToday, fishing })).toBe(text);
  });
});

describe('earnedLabel', () => {
  it.each([
    ['leave', '今日休息 · 暂停计薪'],
    ['after', '今日已赚'],
    ['lunch', '午休中 · 暂停累计'],
    ['working', '此刻已赚'],
    ['holiday', '此刻已赚'],
  ] as Array<[DayState, string]>)('%s', (state, label) => {
    expect(earnedLabel(state)).toBe(label);
  });
});

describe('countdown', () => {
  it('counts to the start before work and to the end otherwise, never below zero', () => {
    expect(countdown({ state: 'before', secondsToWorkStart: 600, secondsToWorkEnd: 33000 })).toEqual({
      label: '距离上班还有',
      seconds: 600,
    });
    expect(countdown({ state: 'holiday', secondsToWorkStart: 600, secondsToWorkEnd: 33000 })).toEqual({
      label: '距离下班还有',
      seconds: 33000,
    });
    expect(countdown({ state: 'after', secondsToWorkStart: -3600, secondsToWorkEnd: -60 })).toEqual({
      label: '距离下班还有',
      seconds: 0,
    });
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
