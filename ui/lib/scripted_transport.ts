import type { RpcNotification, RpcRequest, RpcResponse, Transport } from './protocol';

/** A Transport for tests: answers each request as the test scripts it and pushes on demand. */
export class ScriptedTransport implements Transport {
  readonly sent: RpcRequest[] = [];
  closed = false;
  readonly #answer: (request: RpcRequest) => Promise<RpcResponse>;
  #deliver: ((note: RpcNotification) => void) | undefined;

  constructor(answer: (request: RpcRequest) => Promise<RpcResponse>) {
    this.#answer = answer;
  }

  send(request: RpcRequest): Promise<RpcResponse> {
    this.sent.push(request);
    return this.#answer(request);
  }

  listen(deliver: (note: RpcNotification) => void): void {
    this.#deliver = deliver;
  }

  close(): void {
    this.closed = true;
  }

  push(method: string, params: unknown): void {
    this.#deliver?.({ jsonrpc: '2.0', method, params });
  }
}

export const answering =
  (result: unknown) =>
  async (request: RpcRequest): Promise<RpcResponse> => ({ jsonrpc: '2.0', id: request.id, result });

export const refusing =
  (code: unknown, message: string) =>
  async (request: RpcRequest): Promise<RpcResponse> =>
    ({ jsonrpc: '2.0', id: request.id, error: { code, message } }) as RpcResponse;
