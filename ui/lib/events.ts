import type { AccountView } from '../account/account_view';
import type { FishingState } from './fishing_state';
import type { Params } from './params';
import type { WorkDay } from './work_log';

/** Every push of the core: the event name and its payload. */
export interface Events {
  params: Params;
  fishing: FishingState;
  workDay: WorkDay;
  isDark: boolean;
  /** Browser mode only: a message for the page to show. */
  message: { text: string };
  /** Browser mode only: a confirmation to answer with dialog.answer. */
  confirm: { id: number; text: string };
  /** Browser mode only: a saved text to hand to the user as a download. */
  download: { name: string; type: string; text: string };
  account: AccountView;
  syncStatus: string;
  wishSyncVersion: number;
}

export type EventName = keyof Events;
