import { describe, expect, it, vi } from 'vitest';
import { pageVisibility, windowVisibilityEvent } from './visibility';

function fakeDocument() {
  return Object.assign(new EventTarget(), { visibilityState: 'visible' as DocumentVisibilityState });
}

describe('pageVisibility', () => {
  it('follows the desktop report and the document, and tells its listeners', () => {
    const doc = fakeDocument();
    const win = new EventTarget();
    const visibility = pageVisibility(doc, win);
    const listener = vi.fn();
    const unsubscribe = visibility.subscribe(listener);
    const report = (visible: boolean) => win.dispatchEvent(new CustomEvent(windowVisibilityEvent, { detail: { visible } }));

    report(false);
    expect(visibility.isVisible()).toBe(false);
    report(true);
    expect(visibility.isVisible()).toBe(true);
    doc.visibilityState = 'hidden';
    doc.dispatchEvent(new Event('visibilitychange'));
    expect(visibility.isVisible()).toBe(false);
    expect(listener).toHaveBeenCalledTimes(3);

    unsubscribe();
    report(false);
    expect(listener).toHaveBeenCalledTimes(3);
  });
});
