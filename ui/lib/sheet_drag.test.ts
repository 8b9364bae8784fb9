import { describe, expect, it } from 'vitest';
import { SheetDrag } from './sheet_drag';

describe('SheetDrag', () => {
  const rows = [
    { name: 'a 600 px panel stays at 250 px of travel', height: 600, travel: 250, offset: 150, closes: false },
    { name: 'a 600 px panel closes past 250 px of travel', height: 600, travel: 251, offset: 150.6, closes: true },
    { name: 'a 300 px panel closes past an offset of 100', height: 300, travel: 170, offset: 102, closes: true },
    { name: 'a short drag springs back', height: 300, travel: 100, offset: 60, closes: false },
    { name: 'dragging upwards never lifts the panel', height: 300, travel: -80, offset: 0, closes: false },
  ];
  it.each(rows)('$name', ({ height, travel, offset, closes }) => {
    const drag = new SheetDrag();
    drag.press(200, height);
    drag.move(200 + travel);
    expect(drag.offset).toBeCloseTo(offset);
    expect(drag.release()).toBe(closes);
    expect(drag.offset).toBe(0);
    expect(drag.dragging).toBe(false);
  });

  it('ignores moves and releases without a press', () => {
    const drag = new SheetDrag();
    drag.move(500);
    expect(drag.offset).toBe(0);
    expect(drag.release()).toBe(false);
  });
});
