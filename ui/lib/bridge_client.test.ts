import { describe, expect, it, vi } from 'vitest';
import { BridgeClient } from './bridge_client';
import { BridgeError } from './bridge_error';
import type { ErrorCode } from './error_code';
import type { RpcResponse } from './protocol';
import { answering, refusing, ScriptedTransport } from './scripted_transport';

describe('BridgeClient.call', () => {
  it('sends one JSON-RPC request per call, params {} when none, and answers the result', async () => {
    const transport = new ScriptedTransport(answering('0.1.11'));
    const client = new BridgeClient(transport);
    expect(await client.call('app.version')).toBe('0.1.11');
    await client.call('fishing.set', { isFishing: true });
    expect(transport.sent).toEqual([
      { jsonrpc: '2.0', id: 1, method: 'app.version', params: {} },
      { jsonrpc: '2.0', id: 2, method: 'fishing.set', params: { isFishing: true } },
    ]);
  });

  const failures: Array<[string, ConstructorParameters<typeof ScriptedTransport>[0], ErrorCode, string]> = [
    ['a refusal keeps its code and message', refusing('INVALID_ARGUMENT', '发薪日须为1到31日'), 'INVALID_ARGUMENT', '发薪日须为1到31日'],
    ['an unknown method', refusing('NOT_FOUND', 'method not found: x'), 'NOT_FOUND', 'method not found: x'],
    ['a code outside the set is a protocol fault', refusing(-32000, 'old'), 'INTERNAL', 'old'],
    ['a transport that cannot answer', () => Promise.reject(new TypeError('Failed to fetch')), 'UNAVAILABLE', '与程序核心的连接已断开'],
  ];
  it.each(failures)('%s', async (_, answer, code, message) => {
    const client = new BridgeClient(new ScriptedTransport(answer));
    const failure = await client.call('params.reset').catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(BridgeError);
    expect(failure).toMatchObject({ code, message });
  });

  it('type-checks method names and params', async () => {
    const client = new BridgeClient(new ScriptedTransport(answering(null)));
    // @ts-expect-error a removed name
    await client.call('applyParams', { params: {} });
    // @ts-expect-error a payload of the wrong shape
    await client.call('fishing.set', { fishing: true });
    // @ts-expect-error params the method needs
    await client.call('workLog.month');
    const result: { earnedAmount: number } = await client.call('clock.tick');
    expect(result).toBeNull();
  });
});

describe('BridgeClient.on', () => {
  it('delivers the payload of its own event until unsubscribed', () => {
    const transport = new ScriptedTransport(answering(null));
    const client = new BridgeClient(transport);
    const dark = vi.fn<(value: boolean) => void>();
    const stop = client.on('isDark', dark);
    transport.push('isDark', true);
    transport.push('fishing', { isFishing: true, startAt: 1 });
    stop();
    transport.push('isDark', false);
    expect(dark.mock.calls).toEqual([[true]]);
    // @ts-expect-error a handler for another payload
    client.on('isDark', (value: { text: string }) => value.text);
    // @ts-expect-error an event the core does not push
    client.on('workLog', () => {});
  });
});

describe('BridgeClient.destroy', () => {
  it('rejects calls on their way at once, drops their answers, closes the transport, delivers nothing more', async () => {
    let answer: (response: RpcResponse) => void = () => {};
    const transport = new ScriptedTransport((request) => {
      return new Promise((resolve) => (answer = () => resolve({ jsonrpc: '2.0', id: request.id, result: 1 })));
    });
    const client = new BridgeClient(transport);
    const pushed = vi.fn();
    client.on('params', pushed);
    const pending = client.call('clock.tick');

    client.destroy();
    await expect(pending).rejects.toMatchObject({ code: 'UNAVAILABLE' });
    answer({ jsonrpc: '2.0', id: 1, result: 1 });
    transport.push('params', {});
    await expect(client.call('app.version')).rejects.toMatchObject({ code: 'UNAVAILABLE' });
    expect(transport.closed).toBe(true);
    expect(transport.sent).toHaveLength(1);
    expect(pushed).not.toHaveBeenCalled();
  });
});
