import { isErrorCode, type ErrorCode } from './error_code';

/**
 * A call the core refused or could not answer: its code and the message. For a refused action the
 * message is the text for the user.
 */
export class BridgeError extends Error {
  readonly code: ErrorCode;

  constructor(code: ErrorCode, message: string, options?: ErrorOptions) {
    super(message, options);
    this.name = 'BridgeError';
    this.code = code;
  }

  /** The error member of an answer. A code outside the set is a fault of the protocol, so INTERNAL. */
  static fromWire(error: { code?: unknown; message?: unknown }): BridgeError {
    const message = typeof error.message === 'string' ? error.message : '';
    return isErrorCode(error.code) ? new BridgeError(error.code, message) : new BridgeError('INTERNAL', message);
  }
}
