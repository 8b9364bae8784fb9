// Moving the work calendar between months, across year ends.

/** "YYYY-MM" of a date key. */
export function monthKey(dateKey: string): string {
  return dateKey.slice(0, 7);
}

/** "YYYY-MM" of the month `by` months after year and month (1 to 12). */
export function stepMonth(year: number, month: number, by: 1 | -1): string {
  let next = month + by;
  let nextYear = year;
  if (next < 1) {
    next = 12;
    nextYear -= 1;
  } else if (next > 12) {
    next = 1;
    nextYear += 1;
  }
  return `${String(nextYear).padStart(4, '0')}-${String(next).padStart(2, '0')}`;
}
