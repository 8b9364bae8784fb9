// The sign-in state the core publishes, and the view rules the account bar, the sign-in sheet and
// the settings page's account section share.

export type AuthState = 'checking' | 'signed-out' | 'signed-in';
export type LoginStep = 'phone' | 'code';

export interface AccountView {
  authState: AuthState;
  userLabel: string;
  avatarUrl: string;
  authTip: string;
  loginError: string;
  loginStep: LoginStep;
  loginSending: boolean;
  loginCountdown: number;
  loggingIn: boolean;
}

export interface LegalTexts {
  privacyNotice: string[];
  userAgreement: string[];
}

export const initialAccountView: AccountView = {
  authState: 'checking',
  userLabel: '',
  avatarUrl: '',
  authTip: '',
  loginError: '',
  loginStep: 'phone',
  loginSending: false,
  loginCountdown: 0,
  loggingIn: false,
};

/** The send button's label: the countdown while it runs, else the request. */
export function sendCodeLabel(view: AccountView): string {
  if (view.loginCountdown > 0) return `${view.loginCountdown}s`;
  return '获取验证码';
}

/** A code may be requested when none is under way and the countdown has run out. */
export function canSendCode(view: AccountView): boolean {
  return !view.loginSending && view.loginCountdown <= 0;
}

export function loginLabel(view: AccountView): string {
  return view.loggingIn ? '登录中…' : '登录';
}

export function exportLabel(exporting: boolean): string {
  return exporting ? '正在导出…' : '导出账号与本机数据';
}

/** Fields keep only digits while typed, up to the rule's length. */
export function digitsOnly(text: string, length: number): string {
  return text.replace(/\D/g, '').slice(0, length);
}
