// What App provides to every page through Svelte's context: the bridge client and the shared state.
// Each `use*` must run while a component initialises, below App; outside it is a bug and throws.
import { createContext } from 'svelte';
import type { AppState } from './app_state.svelte';
import type { BridgeClient } from './bridge_client';

export const [useBridge, provideBridge] = createContext<BridgeClient>();
export const [useAppState, provideAppState] = createContext<AppState>();
