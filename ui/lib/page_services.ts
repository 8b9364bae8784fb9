import type { BridgeClient } from './bridge_client';

/**
 * Browser mode forwards the core's native services to the page: a message becomes the page's
 * alert, a confirmation its confirm (answered back to the core), a saved file a download.
 * The desktop shows them natively and never sends these events. Followed as long as the bridge lives.
 */
export function followPageServices(bridge: BridgeClient): void {
  bridge.on('message', ({ text }) => window.alert(text));

  bridge.on('confirm', ({ id, text }) => {
    void (async () => {
      const ok = (await window.confirm(text)) === true;
      await bridge.call('dialog.answer', { id, ok });
    })();
  });

  bridge.on('download', ({ name, type, text }) => {
    const url = URL.createObjectURL(new Blob([text], { type }));
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(url), 10_000);
  });
}
