import { describe, expect, it } from 'vitest';
import { ThemeToggleState, themeOverlay } from './theme_toggle';

function toggle(dark = false) {
  const events: string[] = [];
  const state = new ThemeToggleState(dark, {
    change: (d) => events.push(`change ${d}`),
    progress: (p) => events.push(`progress ${p.toFixed(2)}`),
  });
  return { state, events };
}

describe('ThemeToggleState', () => {
  it('toggles on a click and reports the new end', () => {
    const { state, events } = toggle();
    state.press(100, 74);
    state.release();
    state.click();
    expect(events).toEqual(['change true', 'progress 1.00']);
  });

  const drags = [
    { name: 'a third of the way keeps the look', dx: 12, events: ['progress 0.33', 'change false', 'progress 0.00'] },
    { name: 'past the middle switches', dx: 24, events: ['progress 0.67', 'change true', 'progress 1.00'] },
  ];
  it.each(drags)('$name, and the click after the drag does nothing', ({ dx, events: want }) => {
    const { state, events } = toggle();
    state.press(100, 74);
    state.move(100 + dx);
    state.release();
    state.click();
    expect(events).toEqual(want);
  });

  it('counts a move of at most 1 % of the travel as a click', () => {
    const { state, events } = toggle();
    state.press(100, 74);
    state.move(100.3);
    state.release();
    state.click();
    expect(events.at(-2)).toBe('change true');
  });

  it('goes back to its end when the pointer is taken away', () => {
    const { state, events } = toggle(true);
    state.press(100, 74);
    state.move(80);
    state.cancel();
    expect(state.position).toBe(1);
    expect(events.at(-1)).toBe('progress 1.00');
    expect(events.some((e) => e.startsWith('change'))).toBe(false);
  });
});

describe('themeOverlay', () => {
  it('reaches full opacity at 1 / 1.4 and spans 3 window sides at the end', () => {
    expect(themeOverlay(1 / 1.4, 420, 780).opacity).toBeCloseTo(1);
    expect(themeOverlay(1, 420, 780).diameter).toBe(2340);
    expect(themeOverlay(0, 420, 780)).toEqual({ diameter: 0, opacity: 0 });
  });
});
