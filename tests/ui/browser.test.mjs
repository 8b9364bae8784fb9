// The interface in a real browser (Debian's Chromium) against browser mode with a pinned clock.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import http from 'node:http';
import { request, startServer } from './serve.mjs';

const binary = process.env.WAGETICK;
const uiDir = process.env.WAGETICK_UI_DIR;
const shots = process.env.WAGETICK_TEST_OUTPUT;
const { chromium } = createRequire(join(uiDir, 'package.json'))('playwright-core');

// 2025-03-12 is a Wednesday and an ordinary working day; the server runs in Beijing time.
const wednesdayAt = (h, m) => Date.parse(`2025-03-12T${String(h).padStart(2, '0')}:${String(m).padStart(2, '0')}:00+08:00`);

let server;
let context;
let profile;

before(async () => {
  server = await startServer(binary);
  profile = mkdtempSync(join(tmpdir(), 'wagetick-chromium-'));
  // A fresh profile folder per run; playwright passes it as --user-data-dir.
  context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    viewport: { width: 420, height: 780 },
    args: [
      '--headless',
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
});

after(async () => {
  await context?.close();
  await server?.stop();
  if (profile) rmSync(profile, { recursive: true, force: true });
});

async function openPage() {
  const page = await context.newPage();
  await page.goto(server.url.href);
  return page;
}

// Runs a test on its own page and closes it even when the test fails: a page left open would
// answer the dialogs that the core forwards during later tests.
async function withPage(test) {
  const page = await openPage();
  try {
    await test(page);
  } finally {
    await page.close();
  }
}

describe('clock page', () => {
  it('shows the live amount of the pinned clock and the day state', async () => {
    const { params } = await server.call('state.snapshot');
    await server.call('params.apply', { params: { ...params, monthlySalary: 10875 } });
    await server.call('test.setClock', { now: wednesdayAt(10, 30) });

    await withPage(async (page) => {
      await page.getByTestId('live-amount').getByLabel('93.750').waitFor();
      await page.getByTestId('status').filter({ hasText: '上班中' }).waitFor();
      assert.equal(await page.getByText('此刻已赚').count(), 1);
      if (shots) await page.screenshot({ path: join(shots, 'clock-page.png') });

      // While the page runs and the user works, today's whole minutes go into the work log as an
      // automatic record (the core writes it when the page refreshes).
      const today = async () => (await server.call('workLog.month', { month: '2025-03' }))['2025-03-12'];
      for (let tries = 0; tries < 50 && (await today())?.minutes !== 90; tries++) {
        await new Promise((resolve) => setTimeout(resolve, 100));
      }
      const entry = await today();
      assert.equal(entry?.minutes, 90);
      assert.equal(entry?.billing?.manual, false);

      // The page follows the clock: at 12:30 it is lunch with 187.5 earned.
      await server.call('test.setClock', { now: wednesdayAt(12, 30) });
      await page.getByTestId('live-amount').getByLabel('187.500').waitFor();
      await page.getByTestId('status').filter({ hasText: '午休中' }).waitFor();
    });
  });

  it('shows a refused save as the page alert with the validation message and keeps the settings', async () => {
    await withPage(async (page) => {
      await page.getByTestId('live-amount').waitFor();
      const dialogs = [];
      page.on('dialog', async (dialog) => {
        dialogs.push([dialog.type(), dialog.message()]);
        await dialog.accept();
      });
      const { params } = await server.call('state.snapshot');

      // The core answers the refusal with its code and message and shows nothing itself.
      await assert.rejects(server.call('params.apply', { params: { ...params, workStart: '19:00', workEnd: '09:00' } }), {
        code: 'INVALID_ARGUMENT',
        message: '下班时间须晚于上班时间，当前暂不支持跨夜班',
      });

      // Saved from the settings page, the refusal reaches the user as the page's alert.
      await page.getByTestId('tab-settings').click();
      await page.getByLabel('下班时间', { exact: true }).fill('09:00');
      for (let tries = 0; tries < 50 && dialogs.length === 0; tries++) {
        await new Promise((resolve) => setTimeout(resolve, 100));
      }
      // Pushes arrive in order: once this last message is shown, every earlier one has been.
      await server.call('dialog.message', { text: 'last' });
      for (let tries = 0; tries < 50 && dialogs.at(-1)?.[1] !== 'last'; tries++) {
        await new Promise((resolve) => setTimeout(resolve, 100));
      }
      assert.deepEqual(dialogs, [
        ['alert', '下班时间须晚于上班时间，当前暂不支持跨夜班'],
        ['alert', 'last'],
      ]);
      assert.deepEqual((await server.call('state.snapshot')).params, params);
    });
  });

  it('follows the dark flag the core pushes', async () => {
    await withPage(async (page) => {
      await page.getByTestId('live-amount').waitFor();
      const isDark = (on) =>
        page.waitForFunction((expected) => document.documentElement.classList.contains('dark') === expected, on);
      try {
        assert.equal(await server.call('theme.set', { isDark: true }), true);
        await isDark(true);
        assert.equal(await server.call('theme.set', { isDark: false }), false);
        await isDark(false);
      } finally {
        await server.call('theme.set', { isDark: false });
      }
    });
  });
});

describe('native services in browser mode', () => {
  it('forwards a confirmation to the page and waits for its answer', async () => {
    const page = await openPage();
    await page.getByTestId('live-amount').waitFor();
    for (const [accept, expected] of [
      [true, true],
      [false, false],
    ]) {
      page.once('dialog', (dialog) => (accept ? dialog.accept() : dialog.dismiss()));
      assert.equal(await server.call('dialog.confirm', { text: '恢复按作息自动计时？原手工记录会保留副本。' }), expected);
    }
    await page.close();
  });

  it('hands a saved file to the page as a download', async () => {
    const page = await openPage();
    await page.getByTestId('live-amount').waitFor();
    const download = page.waitForEvent('download');
    const outcome = await server.call('dialog.saveText', {
      title: '导出账号与本机数据',
      defaultName: 'Wagetick-data.json',
      filterName: 'JSON 数据',
      extension: 'json',
      text: '{\n  "schemaVersion": 1\n}',
    });
    assert.equal(outcome, 'download');
    const file = await download;
    assert.equal(file.suggestedFilename(), 'Wagetick-data.json');
    const { readFile } = await import('node:fs/promises');
    assert.equal(await readFile(await file.path(), 'utf8'), '{\n  "schemaVersion": 1\n}');
    await page.close();
  });
});

describe('content policy', () => {
  it('blocks a request to another origin', async () => {
    const other = http.createServer((_, res) => res.end('reached'));
    await new Promise((resolve) => other.listen(0, '127.0.0.1', resolve));
    const page = await openPage();
    try {
      await page.getByTestId('live-amount').waitFor();
      const target = `http://127.0.0.1:${other.address().port}/`;
      const outcome = await page.evaluate(async (url) => {
        const violation = new Promise((resolve) =>
          document.addEventListener('securitypolicyviolation', (e) => resolve(e.effectiveDirective), { once: true }),
        );
        const fetched = await fetch(url, { mode: 'no-cors' }).then(
          () => 'reached',
          () => 'blocked',
        );
        return { fetched, directive: await violation };
      }, target);
      assert.deepEqual(outcome, { fetched: 'blocked', directive: 'connect-src' });
    } finally {
      await page.close();
      other.close();
    }
  });
});

describe('browser mode access', () => {
  it('answers app.version', async () => {
    assert.equal(await server.call('app.version'), process.env.WAGETICK_VERSION);
  });

  it('refuses requests without the secret, from a foreign origin or for a foreign host', async () => {
    const body = JSON.stringify({ jsonrpc: '2.0', id: 1, method: 'app.version' });
    const rpc = (headers) => request(server.url, { method: 'POST', path: '/rpc', headers, body });
    const secret = server.secret;
    const cases = [
      ['no secret', rpc({}), 403],
      ['wrong secret', rpc({ 'X-Wagetick-Secret': secret.replace(/./, (c) => (c === 'a' ? 'b' : 'a')) }), 403],
      ['foreign origin', rpc({ 'X-Wagetick-Secret': secret, Origin: 'http://evil.example' }), 403],
      ['foreign host', rpc({ 'X-Wagetick-Secret': secret, Host: `evil.example:${server.url.port}` }), 403],
      ['foreign host for a page', request(server.url, { headers: { Host: 'evil.example' } }), 403],
      ['events without secret', request(server.url, { path: '/events' }), 403],
      ['events with a wrong secret', request(server.url, { path: '/events?s=00' }), 403],
      ['own origin', rpc({ 'X-Wagetick-Secret': secret, Origin: server.origin }), 200],
    ];
    for (const [name, reply, status] of cases) {
      assert.equal((await reply).status, status, name);
    }
    const page = await request(server.url, { path: '/' });
    assert.equal(page.status, 200);
    assert.match(page.headers['content-security-policy'], /connect-src 'self'/);
    assert.equal(page.headers['access-control-allow-origin'], undefined);
    assert.equal((await request(server.url, { path: '/no/such/file.js' })).status, 404);
  });

  it('lets no request set the clock without --test-clock', async () => {
    const { spawn } = await import('node:child_process');
    const child = spawn(binary, ['--serve'], { env: { ...process.env, XDG_DATA_HOME: profile } });
    const url = await new Promise((resolve) => {
      let text = '';
      child.stdout.on('data', (c) => {
        text += c;
        const m = text.match(/http:\/\/127\.0\.0\.1:\d+\/\?s=[0-9a-f]+/);
        if (m) resolve(new URL(m[0]));
      });
    });
    try {
      const reply = await request(url, {
        method: 'POST',
        path: '/rpc',
        headers: { 'X-Wagetick-Secret': url.searchParams.get('s') },
        body: JSON.stringify({ jsonrpc: '2.0', id: 1, method: 'test.setClock', params: { now: 0 } }),
      });
      assert.equal(JSON.parse(reply.body).error.code, 'NOT_FOUND');
    } finally {
      child.kill('SIGTERM');
    }
  });
});
