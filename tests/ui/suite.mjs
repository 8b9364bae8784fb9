// One browser-mode server and one Chromium for a whole test file: importing this module registers
// the hooks that start them before the file's first test and stop them after its last. `server`
// and `browser` are live bindings, set once the first hook has run.
import { after, before } from 'node:test';
import { startServer } from './serve.mjs';
import { launchChromium } from './chromium.mjs';

export let server;
export let browser;

before(async () => {
  server = await startServer(process.env.WAGETICK);
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

// An instant in Beijing time, the zone the server runs in.
export const at = (date, h, m) => Date.parse(`${date}T${String(h).padStart(2, '0')}:${String(m).padStart(2, '0')}:00+08:00`);
