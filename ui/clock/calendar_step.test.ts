import { describe, expect, it } from 'vitest';
import { monthKey, stepMonth } from './calendar_step';

describe('stepMonth', () => {
  const rows = [
    { name: 'December forward to January', year: 2026, month: 12, by: 1, want: '2027-01' },
    { name: 'January back to December', year: 2027, month: 1, by: -1, want: '2026-12' },
    { name: 'within a year', year: 2026, month: 3, by: 1, want: '2026-04' },
  ] as const;
  it.each(rows)('$name', ({ year, month, by, want }) => expect(stepMonth(year, month, by)).toBe(want));

  it('takes the month of a date key', () => expect(monthKey('2026-12-15')).toBe('2026-12'));
});
