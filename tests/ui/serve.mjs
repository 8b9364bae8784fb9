// Starts `wagetick --serve --test-clock` on a free port with a fresh data folder and answers what a
// test needs to talk to it.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import http from 'node:http';

export async function startServer(binary, extraArgs = []) {
  const data = mkdtempSync(join(tmpdir(), 'wagetick-ui-'));
  const child = spawn(binary, ['--serve', '--test-clock', ...extraArgs], {
    env: { ...process.env, TZ: 'Asia/Shanghai', XDG_DATA_HOME: data },
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const url = await new Promise((resolve, reject) => {
    let text = '';
    child.stdout.on('data', (chunk) => {
      text += chunk;
      const match = text.match(/http:\/\/127\.0\.0\.1:\d+\/\?s=[0-9a-f]+/);
      if (match) resolve(new URL(match[0]));
    });
    child.on('exit', (code) => reject(new Error(`wagetick --serve ended with ${code}`)));
  });
  const secret = url.searchParams.get('s');
  let nextId = 1;
  return {
    url,
    secret,
    origin: url.origin,
    async call(method, params = {}) {
      const reply = await request(url, {
        method: 'POST',
        path: '/rpc',
        headers: { 'Content-Type': 'application/json', 'X-Wagetick-Secret': secret },
        body: JSON.stringify({ jsonrpc: '2.0', id: nextId++, method, params }),
      });
      const answer = JSON.parse(reply.body);
      if (answer.error) throw Object.assign(new Error(answer.error.message), { code: answer.error.code });
      return answer.result;
    },
    async stop() {
      child.kill('SIGTERM');
      await new Promise((resolve) => (child.exitCode !== null ? resolve() : child.on('exit', resolve)));
      rmSync(data, { recursive: true, force: true });
    },
  };
}

// A raw HTTP request, so that tests can send any Host and Origin.
export function request(url, { method = 'GET', path = '/', headers = {}, body } = {}) {
  return new Promise((resolve, reject) => {
    const req = http.request(
      { host: '127.0.0.1', port: url.port, method, path, headers, setHost: !('Host' in headers) },
      (res) => {
        let text = '';
        res.setEncoding('utf8');
        res.on('data', (chunk) => (text += chunk));
        res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: text }));
      },
    );
    req.on('error', reject);
    if (body !== undefined) req.write(body);
    req.end();
  });
}
