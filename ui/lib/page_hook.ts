import type { BridgeClient } from './bridge_client';
import type { MethodName } from './methods';
import { runUserAction } from './user_action';

declare global {
  interface Window {
    __wagetickAct?: (method: string, params?: unknown) => Promise<unknown>;
  }
}

/**
 * Lets whoever drives the page (the browser tests, a developer's console) run a call as a user's
 * action would run, a refusal shown. It opens nothing new: any script of the page reaches the core
 * through the same channel. Answers the function that takes it away.
 */
export function exposeUserAction(bridge: BridgeClient): () => void {
  const act = (method: string, params?: unknown) =>
    runUserAction(bridge, () => bridge.call(method as MethodName, params as never));
  window.__wagetickAct = act;
  return () => {
    if (window.__wagetickAct === act) delete window.__wagetickAct;
  };
}
