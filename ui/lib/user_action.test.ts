import { describe, expect, it } from 'vitest';
import { BridgeClient } from './bridge_client';
import type { RpcRequest, RpcResponse } from './protocol';
import { ScriptedTransport } from './scripted_transport';
import { runUserAction } from './user_action';

// Refuses params.apply as the core does and answers every other call with null.
function coreRefusingSaves(): ScriptedTransport {
  return new ScriptedTransport(async (request: RpcRequest): Promise<RpcResponse> => {
    if (request.method === 'params.apply') {
      const error = { code: 'INVALID_ARGUMENT', message: '下班时间须晚于上班时间，当前暂不支持跨夜班' };
      return { jsonrpc: '2.0', id: request.id, error };
    }
    return { jsonrpc: '2.0', id: request.id, result: null };
  });
}

describe('runUserAction', () => {
  it('answers what the action answers and shows nothing', async () => {
    const transport = coreRefusingSaves();
    const bridge = new BridgeClient(transport);
    expect(await runUserAction(bridge, async () => 42)).toBe(42);
    expect(transport.sent).toEqual([]);
  });

  it('shows a refusal through the native message path and answers undefined', async () => {
    const transport = coreRefusingSaves();
    const bridge = new BridgeClient(transport);
    const saved = await runUserAction(bridge, () => bridge.call('params.apply', { params: {} as never }));
    expect(saved).toBeUndefined();
    expect(transport.sent.map((request) => [request.method, request.params])).toEqual([
      ['params.apply', { params: {} }],
      ['dialog.message', { text: '下班时间须晚于上班时间，当前暂不支持跨夜班' }],
    ]);
  });

  it('lets a bug propagate without showing it', async () => {
    const transport = coreRefusingSaves();
    const bridge = new BridgeClient(transport);
    await expect(
      runUserAction(bridge, async () => {
        throw new TypeError('undefined is not a function');
      }),
    ).rejects.toBeInstanceOf(TypeError);
    expect(transport.sent).toEqual([]);
  });
});
