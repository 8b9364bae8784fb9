/** The five tabs of the shell, left to right. */
export const tabs = [
  { id: 'clock', text: '首页', icon: '⏰' },
  { id: 'ledger', text: '外快', icon: '💰' },
  { id: 'overview', text: '月账', icon: '📊' },
  { id: 'wishlist', text: '愿望', icon: '🎁' },
  { id: 'settings', text: '设置', icon: '⚙️' },
] as const;

export type TabId = (typeof tabs)[number]['id'];

/** The app-wide notification that switches tabs; its detail is a tab id. */
export const navigateEvent = 'wagetick:navigate';

export function isTabId(value: unknown): value is TabId {
  return tabs.some((tab) => tab.id === value);
}

function position(id: TabId): number {
  return tabs.findIndex((tab) => tab.id === id);
}

/** +1 when the new page comes from the right (a tab further right), else -1. */
export function slideDirection(from: TabId, to: TabId): 1 | -1 {
  return position(to) > position(from) ? 1 : -1;
}

/** Asks the shell to show a tab; anything but a tab id is ignored by the shell. */
export function navigate(id: TabId): void {
  window.dispatchEvent(new CustomEvent(navigateEvent, { detail: id }));
}
