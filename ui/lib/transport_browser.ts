import { isNotification, type RpcNotification, type RpcRequest, type RpcResponse, type Transport } from './protocol';

export const secretHeader = 'X-Wagetick-Secret';

// Browser mode: calls are POST /rpc carrying the per-run secret in a header, pushes arrive on
// the server-sent event stream /events, which carries the secret as its query parameter.
export class BrowserTransport implements Transport {
  readonly #secret: string;
  readonly #inFlight = new AbortController();
  #source: EventSource | undefined;

  constructor(secret: string) {
    this.#secret = secret;
  }

  async send(request: RpcRequest): Promise<RpcResponse> {
    const reply = await fetch('/rpc', {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', [secretHeader]: this.#secret },
      body: JSON.stringify(request),
      signal: this.#inFlight.signal,
    });
    return (await reply.json()) as RpcResponse;
  }

  listen(deliver: (note: RpcNotification) => void): void {
    this.#source = new EventSource(`/events?s=${encodeURIComponent(this.#secret)}`);
    this.#source.onmessage = (event: MessageEvent<string>) => {
      const value: unknown = JSON.parse(event.data);
      if (isNotification(value)) deliver(value);
    };
  }

  close(): void {
    this.#source?.close();
    this.#inFlight.abort();
  }
}

export function secretFromLocation(search: string): string {
  return new URLSearchParams(search).get('s') ?? '';
}
