// The account's state as the core publishes it, followed through the pushes. One per App.
import type { BridgeClient } from '../lib/bridge_client';
import { type AccountView, initialAccountView } from './account_view';

export class AccountState {
  view = $state.raw<AccountView>(initialAccountView);
  syncStatus = $state.raw('');
  /** Grows whenever the sync replaced or changed the stored wishlist. */
  wishSyncVersion = $state.raw(0);
  /** The sign-in sheet is view state: the core only knows whether a request is under way. */
  sheetOpen = $state(false);

  readonly #stops: Array<() => void> = [];

  constructor(private readonly bridge: BridgeClient) {
    this.#stops.push(bridge.on('account', (view) => (this.view = view)));
    this.#stops.push(bridge.on('syncStatus', (text) => (this.syncStatus = text)));
    this.#stops.push(bridge.on('wishSyncVersion', (version) => (this.wishSyncVersion = version)));
    void bridge.call('account.state').then((view) => (this.view = view));
    void bridge.call('sync.status').then((text) => (this.syncStatus = text));
    // Browser mode learns of the network's return from the page; the queued writes go at once.
    const online = (): void => void bridge.call('sync.flush');
    window.addEventListener('online', online);
    this.#stops.push(() => window.removeEventListener('online', online));
  }

  async openSignIn(): Promise<void> {
    await this.bridge.call('account.openSignIn');
    this.sheetOpen = true;
  }

  async closeSignIn(): Promise<void> {
    if (await this.bridge.call('account.closeSignIn')) this.sheetOpen = false;
  }

  destroy(): void {
    for (const stop of this.#stops) stop();
  }
}
