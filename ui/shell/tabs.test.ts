import { describe, expect, it } from 'vitest';
import { isTabId, slideDirection, type TabId } from './tabs';

describe('slideDirection', () => {
  const rows: { name: string; from: TabId; to: TabId; want: 1 | -1 }[] = [
    { name: 'wishlist to ledger comes from the left', from: 'wishlist', to: 'ledger', want: -1 },
    { name: 'clock to settings comes from the right', from: 'clock', to: 'settings', want: 1 },
    { name: 'overview to clock comes from the left', from: 'overview', to: 'clock', want: -1 },
  ];
  it.each(rows)('$name', ({ from, to, want }) => expect(slideDirection(from, to)).toBe(want));
});

describe('isTabId', () => {
  it('accepts the five ids and nothing else', () => {
    expect(['clock', 'ledger', 'overview', 'wishlist', 'settings'].every(isTabId)).toBe(true);
    expect([undefined, 'params', 'balance', 3, ''].some(isTabId)).toBe(false);
  });
});
