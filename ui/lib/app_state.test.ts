import { afterEach, describe, expect, it, vi } from 'vitest';
import { AppState } from './app_state.svelte';
import { BridgeClient } from './bridge_client';
import type { DayRefresh } from './day_refresh';
import type { Snapshot } from './methods';
import type { Params } from './params';
import { answering, ScriptedTransport } from './scripted_transport';

const snapshot: Snapshot = {
  params: { payDay: 15 } as Params,
  fishing: { isFishing: false, startAt: 0 },
  isDark: true,
  clock: { tick: { earnedAmount: 93.75 }, refresh: { dateKey: '2025-03-12' } as DayRefresh },
};

describe('AppState', () => {
  afterEach(() => vi.unstubAllGlobals());

  it('fills from the snapshot, then follows the pushes of settings, slacking off, dark flag and work days', async () => {
    const dark = vi.fn<(name: string, on: boolean) => void>();
    vi.stubGlobal('document', { documentElement: { classList: { toggle: dark } } });
    const transport = new ScriptedTransport(answering(snapshot));
    const state = new AppState(new BridgeClient(transport));

    await state.connect();
    expect(transport.sent.map((request) => request.method)).toEqual(['state.snapshot']);
    expect(state.ready).toBe(true);
    expect([state.params, state.fishing, state.isDark]).toEqual([snapshot.params, snapshot.fishing, true]);
    // The first clock page draws the snapshot's figures; a page built later asks afresh.
    expect(state.takeFirstClock()).toEqual(snapshot.clock);
    expect(state.takeFirstClock()).toBeUndefined();

    const params = { payDay: 20 } as Params;
    const workDay = { date: '2025-03-12', entry: { minutes: 90, updatedAt: 1 } };
    transport.push('params', params);
    transport.push('fishing', { isFishing: true, startAt: 5 });
    transport.push('isDark', false);
    transport.push('workDay', workDay);
    expect(state.params).toBe(params);
    expect(state.fishing).toEqual({ isFishing: true, startAt: 5 });
    expect(state.isDark).toBe(false);
    expect(state.lastWorkDay).toEqual(workDay);
    expect(dark.mock.calls).toEqual([
      ['dark', true],
      ['dark', false],
    ]);
  });
});
