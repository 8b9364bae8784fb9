// JSON-RPC 2.0 shapes shared by both transports. Pushes are notifications whose method is
// the event name and whose params are the event's payload.

export interface RpcRequest {
  jsonrpc: '2.0';
  id: number;
  method: string;
  params?: unknown;
}

export interface RpcError {
  code: number;
  message: string;
}

export interface RpcResponse {
  jsonrpc: '2.0';
  id: number | null;
  result?: unknown;
  error?: RpcError;
}

export interface RpcNotification {
  jsonrpc: '2.0';
  method: string;
  params?: unknown;
}

export class BridgeError extends Error {
  readonly code: number;
  constructor(error: RpcError) {
    super(error.message);
    this.name = 'BridgeError';
    this.code = error.code;
  }
}

export function unwrap(response: RpcResponse): unknown {
  if (response.error) throw new BridgeError(response.error);
  return response.result;
}

export function isNotification(value: unknown): value is RpcNotification {
  return (
    typeof value === 'object' &&
    value !== null &&
    (value as RpcNotification).jsonrpc === '2.0' &&
    typeof (value as RpcNotification).method === 'string' &&
    !('id' in value)
  );
}

export interface Transport {
  send(request: RpcRequest): Promise<RpcResponse>;
  listen(deliver: (note: RpcNotification) => void): void;
}
