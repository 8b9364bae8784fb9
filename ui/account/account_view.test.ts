import { describe, expect, it } from 'vitest';
import { canSendCode, digitsOnly, exportLabel, initialAccountView, loginLabel, sendCodeLabel } from './account_view';

describe('sign-in sheet labels', () => {
  const cases = [
    { name: 'idle', view: initialAccountView, send: '获取验证码', canSend: true, login: '登录' },
    { name: 'countdown 30', view: { ...initialAccountView, loginCountdown: 30 }, send: '30s', canSend: false, login: '登录' },
    { name: 'sending', view: { ...initialAccountView, loginSending: true }, send: '获取验证码', canSend: false, login: '登录' },
    { name: 'logging in', view: { ...initialAccountView, loggingIn: true }, send: '获取验证码', canSend: true, login: '登录中…' },
  ];
  for (const c of cases) {
    it(c.name, () => {
      expect(sendCodeLabel(c.view)).toBe(c.send);
      expect(canSendCode(c.view)).toBe(c.canSend);
      expect(loginLabel(c.view)).toBe(c.login);
    });
  }
});

describe('fields and buttons', () => {
  it('keeps digits up to the length', () => {
    expect(digitsOnly(' 138 0000-0001 9', 11)).toBe('13800000001');
    expect(digitsOnly('12a34', 6)).toBe('1234');
  });
  it('labels the export button while it runs', () => {
    expect(exportLabel(true)).toBe('正在导出…');
    expect(exportLabel(false)).toBe('导出账号与本机数据');
  });
});
