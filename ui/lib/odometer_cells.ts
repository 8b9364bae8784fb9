// The cells of the rolling-number display: which characters stand in which positions.

export type OdometerMode = 'money' | 'time';

export type OdometerCell =
  | { type: 'digit'; digit: number; frac: boolean }
  | { type: 'comma' | 'dot' | 'colon'; text: string };

function timeParts(value: number): [number, number, number] {
  const t = Math.max(0, Math.floor(Number.isFinite(value) ? value : 0));
  return [Math.floor(t / 3600), Math.floor((t % 3600) / 60), t % 60];
}

function groupThousands(integer: string): string {
  let grouped = '';
  for (let i = 0; i < integer.length; i++) {
    grouped += integer[i];
    const rest = integer.length - i;
    if (rest > 1 && rest % 3 === 1) grouped += ',';
  }
  return grouped;
}

function digitCell(char: string, frac: boolean): OdometerCell {
  return { type: 'digit', digit: Number(char), frac };
}

export function odometerCells(value: number, mode: OdometerMode, decimals: number): OdometerCell[] {
  if (mode === 'time') {
    const text = timeParts(value)
      .map((part) => String(part).padStart(2, '0'))
      .join(':');
    return [...text].map((char) => (char === ':' ? { type: 'colon', text: ':' } : digitCell(char, false)));
  }
  const [integer, fraction = ''] = (Number.isFinite(value) ? value : 0).toFixed(decimals).split('.');
  const cells: OdometerCell[] = [...groupThousands(integer)].map((char) =>
    char === ',' ? { type: 'comma', text: ',' } : digitCell(char, false),
  );
  if (decimals > 0) cells.push({ type: 'dot', text: '.' });
  for (const char of fraction) cells.push(digitCell(char, true));
  return cells;
}

/** What assistive technology reads instead of the digit row. */
export function odometerLabel(value: number, mode: OdometerMode, decimals: number): string {
  if (mode === 'time') {
    const [hours, minutes, seconds] = timeParts(value);
    return `${hours}小时${minutes}分${seconds}秒`;
  }
  return (Number.isFinite(value) ? value : 0).toFixed(decimals);
}

/** The text the cells read, separators included. */
export function cellsText(cells: OdometerCell[]): string {
  return cells.map((cell) => (cell.type === 'digit' ? String(cell.digit) : cell.text)).join('');
}
