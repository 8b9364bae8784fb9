import { BridgeError } from './bridge_error';
import type { BridgeClient } from './bridge_client';

/**
 * Runs an action the user asked for. When the core refuses it, its message is shown through the
 * native message path (a message box on the desktop, the page's alert in browser mode) and the
 * answer is undefined. Any other failure is a bug and propagates.
 */
export async function runUserAction<T>(bridge: BridgeClient, action: () => Promise<T>): Promise<T | undefined> {
  try {
    return await action();
  } catch (error) {
    if (!(error instanceof BridgeError)) throw error;
    await bridge.call('dialog.message', { text: error.message });
    return undefined;
  }
}
