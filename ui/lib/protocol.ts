// JSON-RPC 2.0 shapes shared by both transports. Pushes are notifications whose method is the event
// name and whose params are the event's payload. An error's code is the wire name of an ErrorCode.
import { BridgeError } from './bridge_error';

export interface RpcRequest {
  jsonrpc: '2.0';
  id: number;
  method: string;
  params: unknown;
}

export interface RpcError {
  code: string;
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

export function unwrap(response: RpcResponse): unknown {
  if (response.error) throw BridgeError.fromWire(response.error);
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

/** One way to the core. `send` rejects only when the answer cannot be had at all. */
export interface Transport {
  send(request: RpcRequest): Promise<RpcResponse>;
  listen(deliver: (note: RpcNotification) => void): void;
  /** Stops delivering pushes and gives up calls still on their way. */
  close(): void;
}
