import { fixed } from '../lib/money_text';
import type { WishItem } from '../lib/page_figures';

/** Working hours a price costs at the rate, to one decimal; "--" while the rate is 0. */
export function hoursText(price: number, rate: number): string {
  return rate > 0 ? fixed(price / rate, 1) : '--';
}

export function rateLine(rate: number): string {
  return `时薪 ¥${fixed(rate, 2)}，攒够就能买`;
}

/** The shortest decimal form, without separators: 5999 -> "¥5999", 12.5 -> "¥12.5". */
export function priceText(price: number): string {
  const shortest = String(price);
  return `¥${shortest.includes('e') ? price.toLocaleString('en-US', { useGrouping: false }) : shortest}`;
}

export function toggleLabel(item: WishItem): string {
  return `标记${item.name}为${item.done ? '未完成' : '已完成'}`;
}

export function idText(id: WishItem['id']): string {
  return String(id);
}
