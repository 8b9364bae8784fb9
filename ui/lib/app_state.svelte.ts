import { call, on } from './bridge';
import { followPageServices } from './page_services';

export type Params = Record<string, unknown>;
export interface FishingState {
  isFishing: boolean;
  startAt: number;
}
export type WorkLog = Record<string, unknown>;

interface Snapshot {
  params: Params;
  fishing: FishingState;
  workLog: WorkLog;
  isDark: boolean;
}

/**
 * The core's shared observables as the interface sees them: filled once from a snapshot,
 * then kept current by the core's pushes. Changes go through the core's actions only.
 */
export class AppState {
  params = $state.raw<Params>({});
  fishing = $state.raw<FishingState>({ isFishing: false, startAt: 0 });
  workLog = $state.raw<WorkLog>({});
  isDark = $state.raw(false);
  ready = $state.raw(false);

  async connect(): Promise<void> {
    on('params', (value) => (this.params = value as Params));
    on('fishing', (value) => (this.fishing = value as FishingState));
    on('workLog', (value) => (this.workLog = value as WorkLog));
    on('isDark', (value) => this.#setDark(value === true));
    followPageServices();
    const snapshot = await call<Snapshot>('state.snapshot');
    this.params = snapshot.params;
    this.fishing = snapshot.fishing;
    this.workLog = snapshot.workLog;
    this.#setDark(snapshot.isDark);
    this.ready = true;
  }

  #setDark(dark: boolean): void {
    this.isDark = dark;
    document.documentElement.classList.toggle('dark', dark);
  }
}

export const appState = new AppState();
