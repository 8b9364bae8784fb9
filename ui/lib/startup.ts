// Runs in every page of the desktop window before the interface's own script: the page's
// alert becomes the native message box without waiting, and confirm becomes the native
// OK/Cancel box whose answer the caller awaits. Kept free of imports because the host
// injects it as a classic script.

interface ReplyingHandler {
  postMessage(message: string): Promise<string>;
}

const channel = (window as unknown as { webkit?: { messageHandlers?: Record<string, ReplyingHandler> } }).webkit
  ?.messageHandlers?.wagetick;

if (channel) {
  let nextId = -1;
  const ask = async (method: string, text: unknown): Promise<unknown> => {
    const request = { jsonrpc: '2.0', id: nextId--, method, params: { text: String(text ?? '') } };
    const reply = JSON.parse(await channel.postMessage(JSON.stringify(request))) as { result?: unknown };
    return reply.result;
  };
  window.alert = (text?: unknown) => {
    void ask('dialog.message', text);
  };
  (window as unknown as { confirm: (text?: unknown) => Promise<boolean> }).confirm = async (text?: unknown) =>
    (await ask('dialog.confirm', text)) === true;
}
