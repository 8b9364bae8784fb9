import { BridgeError } from './bridge_error';
import type { EventName, Events } from './events';
import type { CallArgs, MethodName, ResultOf } from './methods';
import { unwrap, type RpcNotification, type Transport } from './protocol';

type Handler = (payload: never) => void;

/** What a call answers once the client is destroyed, or when the core cannot be reached. */
function unreachable(cause?: unknown): BridgeError {
  return new BridgeError('UNAVAILABLE', '与程序核心的连接已断开', { cause });
}

/**
 * The interface's one way to the core: typed calls and pushes over a transport. After destroy()
 * it delivers no push, calls reject with UNAVAILABLE and calls still on their way reject at once.
 */
export class BridgeClient {
  readonly #transport: Transport;
  readonly #handlers = new Map<string, Set<Handler>>();
  readonly #pending = new Set<(error: BridgeError) => void>();
  #nextId = 1;
  #destroyed = false;

  constructor(transport: Transport) {
    this.#transport = transport;
    transport.listen((note) => this.#deliver(note));
  }

  /** One coarse call into the core; rejects with a BridgeError when the core refuses it. */
  call<K extends MethodName>(name: K, ...[params]: CallArgs<K>): Promise<ResultOf<K>> {
    if (this.#destroyed) return Promise.reject(unreachable());
    const request = { jsonrpc: '2.0' as const, id: this.#nextId++, method: name, params: params ?? {} };
    return new Promise((resolve, reject) => {
      this.#pending.add(reject);
      this.#transport.send(request).then(
        (response) => {
          if (!this.#pending.delete(reject)) return;
          try {
            resolve(unwrap(response) as ResultOf<K>);
          } catch (error) {
            reject(error);
          }
        },
        (error: unknown) => {
          if (this.#pending.delete(reject)) reject(unreachable(error));
        },
      );
    });
  }

  /** Follows a push; answers the function that stops following it. */
  on<K extends EventName>(event: K, handler: (payload: Events[K]) => void): () => void {
    let handlers = this.#handlers.get(event);
    if (!handlers) this.#handlers.set(event, (handlers = new Set()));
    const added: Handler = handler;
    handlers.add(added);
    return () => handlers.delete(added);
  }

  destroy(): void {
    if (this.#destroyed) return;
    this.#destroyed = true;
    this.#transport.close();
    this.#handlers.clear();
    const pending = [...this.#pending];
    this.#pending.clear();
    for (const reject of pending) reject(unreachable());
  }

  #deliver(note: RpcNotification): void {
    if (this.#destroyed) return;
    for (const handler of [...(this.#handlers.get(note.method) ?? [])]) {
      (handler as (payload: unknown) => void)(note.params);
    }
  }
}
