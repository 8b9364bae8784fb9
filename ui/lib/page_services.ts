import { call, on } from './bridge';

/**
 * Browser mode forwards the core's native services to the page: a message becomes the page's
 * alert, a confirmation its confirm (answered back to the core), a saved file a download.
 * The desktop shows them natively and never sends these events.
 */
export function followPageServices(): void {
  on('message', (payload) => window.alert(String((payload as { text?: unknown })?.text ?? '')));

  on('confirm', (payload) => {
    const { id, text } = payload as { id: number; text: string };
    void (async () => {
      const ok = (await window.confirm(text)) === true;
      await call('dialog.answer', { id, ok });
    })();
  });

  on('download', (payload) => {
    const { name, type, text } = payload as { name: string; type: string; text: string };
    const url = URL.createObjectURL(new Blob([text], { type }));
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(url), 10_000);
  });
}
