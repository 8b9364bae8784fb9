/**
 * Two decimals with commas between groups of three integer digits, as the core's money texts:
 * 1234.5 -> "1,234.50". toFixed rounds the exact value of the double, halves away from zero, as
 * the core does. Anything that is not a finite number shows as 0.
 */
export function formatMoney(amount: number): string {
  const fixed = (Number.isFinite(amount) ? amount : 0).toFixed(2);
  const negative = fixed.startsWith('-');
  const [whole, cents] = (negative ? fixed.slice(1) : fixed).split('.');
  return `${negative ? '-' : ''}${whole.replace(/\B(?=(\d{3})+(?!\d))/g, ',')}.${cents}`;
}

/** A finite number fixed to `digits` decimals; anything else as 0. */
export function fixed(value: number, digits: number): string {
  return (Number.isFinite(value) ? value : 0).toFixed(digits);
}
