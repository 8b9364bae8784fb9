// Signing in from the page against the real wagetick-service on loopback (console codes), then an
// edit that reaches the service, the export, and signing out, in Chromium against browser mode.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startServer } from './serve.mjs';
import { launchChromium, screensFolder, withPage } from './chromium.mjs';

const phone = '13800000001';

// The service on a free loopback port with a fresh SQLite file; answers its origin and a stop.
async function startService() {
  const data = mkdtempSync(join(tmpdir(), 'wagetick-service-ui-'));
  const child = spawn(
    process.env.WAGETICK_SERVICE,
    ['--listen', '127.0.0.1:0', '--sms', 'console', '--database', `sqlite:${join(data, 'service.sqlite3')}`],
    { stdio: ['ignore', 'pipe', 'inherit'] },
  );
  const origin = await new Promise((resolve, reject) => {
    let text = '';
    child.stdout.on('data', (chunk) => {
      text += chunk;
      const match = text.match(/listening on (127\.0\.0\.1:\d+)/);
      if (match) resolve(`http://${match[1]}`);
    });
    child.on('exit', (code) => reject(new Error(`wagetick-service ended with ${code}`)));
  });
  return {
    origin,
    async stop() {
      child.kill('SIGTERM');
      await new Promise((resolve) => (child.exitCode !== null ? resolve() : child.on('exit', resolve)));
      rmSync(data, { recursive: true, force: true });
    },
  };
}

let service;
let server;
let browser;

before(async () => {
  service = await startService();
  server = await startServer(process.env.WAGETICK, ['--service-origin', service.origin]);
  await server.call('test.setClock', { now: Date.parse('2025-03-12T10:30:00+08:00') });
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await server?.stop();
  await service?.stop();
});

describe('account', () => {
  it('signs in with the console code, syncs an edit, exports it and signs out', async () => {
    await withPage(browser.context, server.url, async (page) => {
      const bar = page.getByTestId('account-bar');
      await bar.getByRole('button', { name: '手机号登录' }).click();
      const sheet = page.getByTestId('sign-in-sheet');
      await sheet.getByPlaceholder('请输入手机号').fill(phone);
      await sheet.getByRole('button', { name: '获取验证码' }).click();
      // The console sender hands the code back, and the sheet fills it in.
      await page.waitForFunction(() => /^\d{6}$/.test(document.querySelector('[placeholder="验证码"]')?.value ?? ''));
      await page.screenshot({ path: join(screensFolder(), 'sign-in-sheet-light.png') });
      await sheet.getByRole('button', { name: '登录' }).click();
      await bar.getByTestId('account-label').waitFor();
      assert.equal(await bar.getByTestId('account-label').textContent(), '已登录');

      await server.call('workLog.apply', { date: '2025-03-10', minutes: 450 });
      await server.call('sync.flush');

      await page.getByTestId('tab-settings').click();
      await page.getByTestId('account-section').scrollIntoViewIfNeeded();
      await page.screenshot({ path: join(screensFolder(), 'account-section-light.png') });
      const [download] = await Promise.all([
        page.waitForEvent('download'),
        page.getByRole('button', { name: '导出账号与本机数据' }).click(),
      ]);
      const exported = JSON.parse(readFileSync(await download.path(), 'utf8'));
      assert.equal(exported.local.workLog['2025-03-10'].minutes, 450);
      assert.deepEqual(exported.local.pendingOperations, [], 'every write reached the service');
      assert.ok(exported.cloud, 'the export holds the service copy');

      await page.getByTestId('tab-clock').click();
      await bar.getByRole('button', { name: '退出' }).click();
      await bar.getByRole('button', { name: '手机号登录' }).waitFor();
    });
  });
});
