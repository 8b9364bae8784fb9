import { describe, expect, it } from 'vitest';
import { cellsText, odometerCells, odometerLabel, type OdometerMode } from './odometer_cells';

describe('odometer cells', () => {
  const rows: { name: string; value: number; mode: OdometerMode; decimals: number; text: string; label: string }[] = [
    { name: 'grouped money', value: 1234.5678, mode: 'money', decimals: 3, text: '1,234.568', label: '1234.568' },
    { name: 'tiny money', value: 0.0004, mode: 'money', decimals: 3, text: '0.000', label: '0.000' },
    { name: 'rounding up a group', value: 999.9996, mode: 'money', decimals: 3, text: '1,000.000', label: '1000.000' },
    { name: 'seven digits', value: 1234567, mode: 'money', decimals: 1, text: '1,234,567.0', label: '1234567.0' },
    { name: 'time', value: 3725.9, mode: 'time', decimals: 3, text: '01:02:05', label: '1小时2分5秒' },
    { name: 'negative time', value: -5, mode: 'time', decimals: 3, text: '00:00:00', label: '0小时0分0秒' },
    { name: 'a hundred hours', value: 360000, mode: 'time', decimals: 3, text: '100:00:00', label: '100小时0分0秒' },
  ];
  it.each(rows)('$name', ({ value, mode, decimals, text, label }) => {
    expect(cellsText(odometerCells(value, mode, decimals))).toBe(text);
    expect(odometerLabel(value, mode, decimals)).toBe(label);
  });

  it('marks only the fraction digits as smaller', () => {
    const cells = odometerCells(1234.5678, 'money', 3);
    expect(cells.map((c) => c.type)).toEqual(['digit', 'comma', 'digit', 'digit', 'digit', 'dot', 'digit', 'digit', 'digit']);
    expect(cells.map((c) => c.type === 'digit' && c.frac)).toEqual([false, false, false, false, false, false, true, true, true]);
  });
});
