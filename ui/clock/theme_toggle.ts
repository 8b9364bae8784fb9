// The light/dark switch's press, drag and click rules, apart from drawing.

export interface ThemeToggleEvents {
  change(dark: boolean): void;
  progress(progress: number): void;
}

export class ThemeToggleState {
  dark: boolean;
  position: number;
  dragging = false;
  moved = false;
  #travel = 36;
  #startX = 0;
  #startPosition = 0;
  readonly #events: ThemeToggleEvents;

  constructor(dark: boolean, events: ThemeToggleEvents) {
    this.dark = dark;
    this.position = dark ? 1 : 0;
    this.#events = events;
  }

  commit(dark: boolean): void {
    this.position = dark ? 1 : 0;
    this.dark = dark;
    this.#events.change(dark);
    this.#events.progress(this.position);
  }

  click(): void {
    if (this.moved) {
      this.moved = false;
      return;
    }
    this.commit(!this.dark);
  }

  press(pointerX: number, trackWidth: number | undefined): void {
    this.#travel = Math.max(1, (trackWidth || 74) - 30 - 8);
    this.#startX = pointerX;
    this.#startPosition = this.position;
    this.moved = false;
    this.dragging = true;
  }

  move(pointerX: number): void {
    if (!this.dragging) return;
    const next = Math.min(1, Math.max(0, this.#startPosition + (pointerX - this.#startX) / this.#travel));
    if (Math.abs(next - this.#startPosition) > 0.01) this.moved = true;
    this.position = next;
    this.#events.progress(next);
  }

  release(): void {
    if (!this.dragging) return;
    this.dragging = false;
    if (this.moved) this.commit(this.position >= 0.5);
  }

  cancel(): void {
    if (!this.dragging) return;
    this.dragging = false;
    this.moved = false;
    this.position = this.dark ? 1 : 0;
    this.#events.progress(this.position);
  }

  /** The owner's look changed. */
  follow(dark: boolean): void {
    this.dark = dark;
    if (!this.dragging) this.position = dark ? 1 : 0;
  }
}

/** The page-wide overlay circle for a transition progress in a window of the given size. */
export function themeOverlay(progress: number, width: number, height: number): { diameter: number; opacity: number } {
  const radius = 1.5 * Math.max(width, height);
  return { diameter: progress * 2 * radius, opacity: Math.min(1, 1.4 * progress) };
}
