import { pageVisibility } from './visibility';

/** Where a VisibleInterval learns whether the window is shown. */
export interface Visibility {
  isVisible(): boolean;
  subscribe(listener: () => void): () => void;
}

// Created on first use: the page's document and window exist only in the interface.
let shared: Visibility | undefined;
const windowVisibility = (): Visibility => (shared ??= pageVisibility(document, window));

/**
 * Repeats a callback every period while the window is visible: hiding the window cancels the
 * repetition, showing it runs the callback at once and schedules it anew.
 */
export class VisibleInterval {
  readonly #callback: () => void;
  readonly #period: number;
  readonly #visibility: Visibility;
  #timer: ReturnType<typeof setInterval> | undefined;
  #unsubscribe: (() => void) | undefined;

  constructor(callback: () => void, period: number, visibility: Visibility = windowVisibility()) {
    this.#callback = callback;
    this.#period = period;
    this.#visibility = visibility;
  }

  start(): void {
    this.#cancel();
    this.#unsubscribe ??= this.#visibility.subscribe(() => this.start());
    if (!this.#visibility.isVisible()) return;
    this.#callback();
    this.#timer = setInterval(this.#callback, this.#period);
  }

  stop(): void {
    this.#cancel();
    this.#unsubscribe?.();
    this.#unsubscribe = undefined;
  }

  #cancel(): void {
    if (this.#timer !== undefined) clearInterval(this.#timer);
    this.#timer = undefined;
  }
}
