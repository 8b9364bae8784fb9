import { unwrap, type RpcNotification, type Transport } from './protocol';
import { DesktopTransport, desktopHandler } from './transport_desktop';
import { BrowserTransport, secretFromLocation } from './transport_browser';

export { BridgeError } from './protocol';

type Handler = (payload: unknown) => void;

const handlers = new Map<string, Set<Handler>>();
let nextId = 1;
let transport: Transport | undefined;

function deliver(note: RpcNotification): void {
  for (const handler of handlers.get(note.method) ?? []) handler(note.params);
}

function current(): Transport {
  if (!transport) {
    const handler = desktopHandler();
    transport = handler ? new DesktopTransport(handler) : new BrowserTransport(secretFromLocation(location.search));
    transport.listen(deliver);
  }
  return transport;
}

/** Whether the interface runs inside the desktop program (native dialogs available). */
export function isDesktop(): boolean {
  return desktopHandler() !== undefined;
}

/** One coarse call into the core; rejects with a BridgeError when the core refuses it. */
export async function call<T = unknown>(name: string, args?: unknown): Promise<T> {
  const response = await current().send({ jsonrpc: '2.0', id: nextId++, method: name, params: args ?? {} });
  return unwrap(response) as T;
}

/** Follows a pushed event; answers the function that stops following it. */
export function on(event: string, handler: Handler): () => void {
  current();
  let set = handlers.get(event);
  if (!set) handlers.set(event, (set = new Set()));
  set.add(handler);
  return () => set.delete(handler);
}
