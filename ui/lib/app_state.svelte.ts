import type { BridgeClient } from './bridge_client';
import type { FishingState } from './fishing_state';
import type { ClockFigures } from './methods';
import type { Params } from './params';
import type { WorkDay } from './work_log';

/**
 * The core's shared observables as the interface sees them: filled once from a snapshot, then kept
 * current by the core's pushes. Changes go through the core's actions only. The work log is not
 * held here: a page that needs a month asks for it and follows `lastWorkDay`.
 */
export class AppState {
  /** Undefined only until `ready`. */
  params = $state.raw<Params | undefined>(undefined);
  fishing = $state.raw<FishingState>({ isFishing: false, startAt: 0 });
  isDark = $state.raw(false);
  /** The latest day of the work log the core changed, once one has changed. */
  lastWorkDay = $state.raw<WorkDay | undefined>(undefined);
  ready = $state.raw(false);

  readonly #bridge: BridgeClient;
  #firstClock: ClockFigures | undefined;

  constructor(bridge: BridgeClient) {
    this.#bridge = bridge;
  }

  /** Follows the pushes for as long as the bridge lives, then reads the snapshot. */
  async connect(): Promise<void> {
    const bridge = this.#bridge;
    bridge.on('params', (value) => (this.params = value));
    bridge.on('fishing', (value) => (this.fishing = value));
    bridge.on('isDark', (value) => this.#setDark(value));
    bridge.on('workDay', (value) => (this.lastWorkDay = value));
    const snapshot = await bridge.call('state.snapshot');
    this.params = snapshot.params;
    this.fishing = snapshot.fishing;
    this.#setDark(snapshot.isDark);
    this.#firstClock = snapshot.clock;
    this.ready = true;
  }

  /**
   * The clock figures that came with the snapshot, once: the clock page first built after start-up
   * draws them at once instead of waiting for its own calls; later builds ask afresh.
   */
  takeFirstClock(): ClockFigures | undefined {
    const figures = this.#firstClock;
    this.#firstClock = undefined;
    return figures;
  }

  #setDark(dark: boolean): void {
    this.isDark = dark;
    document.documentElement.classList.toggle('dark', dark);
  }
}
