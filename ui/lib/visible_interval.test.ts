import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { VisibleInterval, type Visibility } from './visible_interval';

class FakeVisibility implements Visibility {
  visible = true;
  listeners = new Set<() => void>();
  isVisible() {
    return this.visible;
  }
  subscribe(listener: () => void) {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }
  set(visible: boolean) {
    this.visible = visible;
    for (const l of [...this.listeners]) l();
  }
}

describe('VisibleInterval', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('runs at once, repeats, pauses while hidden and runs at once when shown', () => {
    const visibility = new FakeVisibility();
    const callback = vi.fn();
    const interval = new VisibleInterval(callback, 80, visibility);
    interval.start();
    expect(callback).toHaveBeenCalledTimes(1);
    vi.advanceTimersByTime(240);
    expect(callback).toHaveBeenCalledTimes(4);

    visibility.set(false);
    vi.advanceTimersByTime(1000);
    expect(callback).toHaveBeenCalledTimes(4);

    visibility.set(true);
    expect(callback).toHaveBeenCalledTimes(5);
    vi.advanceTimersByTime(80);
    expect(callback).toHaveBeenCalledTimes(6);

    interval.stop();
    vi.advanceTimersByTime(1000);
    visibility.set(true);
    expect(callback).toHaveBeenCalledTimes(6);
    expect(visibility.listeners.size).toBe(0);
  });

  it('does not start while hidden', () => {
    const visibility = new FakeVisibility();
    visibility.visible = false;
    const callback = vi.fn();
    new VisibleInterval(callback, 1000, visibility).start();
    vi.advanceTimersByTime(5000);
    expect(callback).not.toHaveBeenCalled();
  });
});
