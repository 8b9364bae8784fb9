// Drag-to-dismiss of a bottom sheet by its handle: the panel follows the pointer downwards at 60 %
// of its travel and closes once drawn down past max(100 px, a quarter of its height).

export class SheetDrag {
  dragging = false;
  offset = 0;
  #startY = 0;
  #panelHeight = 0;

  press(pointerY: number, panelHeight: number): void {
    this.dragging = true;
    this.#startY = pointerY;
    this.#panelHeight = panelHeight;
    this.offset = 0;
  }

  move(pointerY: number): void {
    if (!this.dragging) return;
    const travel = pointerY - this.#startY;
    this.offset = travel > 0 ? 0.6 * travel : 0;
  }

  /** Ends the drag (released or cancelled) and answers whether the sheet closes. */
  release(): boolean {
    if (!this.dragging) return false;
    this.dragging = false;
    const closes = this.offset > Math.max(100, 0.25 * this.#panelHeight);
    this.offset = 0;
    return closes;
  }
}
