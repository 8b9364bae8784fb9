// What App provides to every page through Svelte's context: the bridge client, the shared state and
// the account's state.
// Each `use*` must run while a component initialises, below App; outside it is a bug and throws.
import { createContext } from 'svelte';
import type { AccountState } from '../account/account_state.svelte';
import type { AppState } from './app_state.svelte';
import type { BridgeClient } from './bridge_client';

export const [useBridge, provideBridge] = createContext<BridgeClient>();
export const [useAppState, provideAppState] = createContext<AppState>();
export const [useAccount, provideAccount] = createContext<AccountState>();
