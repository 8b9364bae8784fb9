import type { CalendarMonth, IncomeMonth } from './calendar_month';
import type { AccountView, LegalTexts } from '../account/account_view';
import type { DayRefresh } from './day_refresh';
import type { FishingState } from './fishing_state';
import type { OverviewFigures, SettingsFigures, WishlistView } from './page_figures';
import type { DateKey, JobType, Params } from './params';
import type { MonthLog, WorkLogEntry } from './work_log';

type NoParams = Record<string, never>;

/** The clock page's two calls answered at one instant. */
export interface ClockFigures {
  tick: { earnedAmount: number };
  refresh: DayRefresh;
}

export interface Snapshot {
  params: Params;
  fishing: FishingState;
  isDark: boolean;
  /** The clock figures at the snapshot's instant, so the first call already draws the clock page. */
  clock: ClockFigures;
}

export interface SaveTextRequest {
  title?: string;
  defaultName?: string;
  filterName?: string;
  extension?: string;
  text: string;
}

/** Where a saved text went: written by the native dialog, cancelled, or handed to the page as a download. */
export type SaveOutcome = 'saved' | 'cancelled' | 'download';

/** Every call the core answers: its name, what it takes and what it answers. */
export interface Methods {
  'app.version': { params: NoParams; result: string };
  'state.snapshot': { params: NoParams; result: Snapshot };
  'clock.tick': { params: NoParams; result: { earnedAmount: number } };
  'clock.refresh': { params: NoParams; result: DayRefresh };
  'params.apply': { params: { params: Params }; result: Params };
  'params.reset': { params: NoParams; result: Params };
  'fishing.set': { params: { isFishing: boolean }; result: FishingState };
  'workLog.apply': { params: { date: DateKey; minutes: number }; result: WorkLogEntry };
  'workLog.resumeAutomatic': { params: NoParams; result: null };
  /** `month` is YYYY-MM. */
  'workLog.month': { params: { month: string }; result: MonthLog };
  /** `month` is YYYY-MM. */
  'calendar.month': { params: { month: string }; result: CalendarMonth };
  'income.month': { params: NoParams; result: IncomeMonth };
  'theme.set': { params: { isDark: boolean }; result: boolean };
  'dialog.message': { params: { text: string }; result: null };
  'dialog.confirm': { params: { text: string }; result: boolean };
  'dialog.saveText': { params: SaveTextRequest; result: SaveOutcome };
  'dialog.answer': { params: { id: number; ok: boolean }; result: null };
  'test.setClock': { params: { now: number }; result: null };
  'settings.figures': { params: NoParams; result: SettingsFigures };
  'settings.applyTrade': { params: { jobType: JobType }; result: Params };
  /** `amount` as typed (the core reads it as a decimal); an empty note stores the default note. */
  'extraIncome.add': { params: { amount: string | number; note: string; date: DateKey }; result: Params };
  'extraIncome.remove': { params: { id: string }; result: Params };
  'overview.refresh': { params: NoParams; result: OverviewFigures };
  'wishlist.list': { params: NoParams; result: WishlistView };
  /** `price` as typed (the core reads it as a decimal). */
  'wishlist.add': { params: { name: string; price: string | number }; result: WishlistView };
  'wishlist.toggle': { params: { id: string }; result: WishlistView };
  'wishlist.remove': { params: { id: string }; result: WishlistView };
  'account.state': { params: NoParams; result: AccountView };
  'account.check': { params: NoParams; result: null };
  'account.openSignIn': { params: NoParams; result: null };
  'account.closeSignIn': { params: NoParams; result: boolean };
  'account.requestCode': { params: { phone: string }; result: { debugCode: string } };
  'account.signIn': { params: { phone: string; code: string }; result: boolean };
  'account.signOut': { params: NoParams; result: null };
  'account.signOutAll': { params: NoParams; result: null };
  'account.requestDeleteCode': { params: NoParams; result: string };
  'account.delete': { params: { code: string }; result: { deleted: boolean; status: string } };
  /** null when refused or failed; the core has shown the message. */
  'account.export': { params: NoParams; result: SaveOutcome | null };
  'account.avatarFailed': { params: { url: string }; result: null };
  'account.legalTexts': { params: NoParams; result: LegalTexts };
  'sync.status': { params: NoParams; result: string };
  /** The network came back: push what is queued. */
  'sync.flush': { params: NoParams; result: null };
}

export type MethodName = keyof Methods;
export type ParamsOf<K extends MethodName> = Methods[K]['params'];
export type ResultOf<K extends MethodName> = Methods[K]['result'];

/** The arguments after the name: the params may be left out where the method takes none. */
export type CallArgs<K extends MethodName> = NoParams extends ParamsOf<K>
  ? [params?: ParamsOf<K>]
  : [params: ParamsOf<K>];
