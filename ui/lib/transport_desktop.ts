import { isNotification, type RpcNotification, type RpcRequest, type RpcResponse, type Transport } from './protocol';

interface ReplyingHandler {
  postMessage(message: string): Promise<string>;
}

declare global {
  interface Window {
    webkit?: { messageHandlers?: Record<string, ReplyingHandler | undefined> };
    __wagetickPush?: (text: string) => void;
  }
}

export const handlerName = 'wagetick';

export function desktopHandler(): ReplyingHandler | undefined {
  return window.webkit?.messageHandlers?.[handlerName];
}

// The web view's script-message channel: each request is one message whose reply is the
// JSON-RPC response; the host delivers pushes by calling window.__wagetickPush.
// A message already posted cannot be taken back, so closing leaves its answer to the caller to drop.
export class DesktopTransport implements Transport {
  readonly #handler: ReplyingHandler;
  #push: ((text: string) => void) | undefined;

  constructor(handler: ReplyingHandler) {
    this.#handler = handler;
  }

  async send(request: RpcRequest): Promise<RpcResponse> {
    const text = await this.#handler.postMessage(JSON.stringify(request));
    return JSON.parse(text) as RpcResponse;
  }

  listen(deliver: (note: RpcNotification) => void): void {
    this.#push = (text: string) => {
      const value: unknown = JSON.parse(text);
      if (isNotification(value)) deliver(value);
    };
    window.__wagetickPush = this.#push;
  }

  close(): void {
    if (window.__wagetickPush === this.#push) delete window.__wagetickPush;
    this.#push = undefined;
  }
}
