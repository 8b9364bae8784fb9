// Keeps keyboard focus inside the topmost open modal: Tab and Shift+Tab wrap, Escape closes.

const stack: HTMLElement[] = [];

const focusableSelector = [
  'button:not([disabled])',
  'input:not([disabled])',
  'select:not([disabled])',
  'textarea:not([disabled])',
  'a[href]',
  '[tabindex="0"]',
].join(',');

function focusables(container: HTMLElement): HTMLElement[] {
  return [...container.querySelectorAll<HTMLElement>(focusableSelector)].filter(
    (element) => element.getClientRects().length > 0,
  );
}

export interface FocusTrap {
  setClose(close: () => void): void;
  detach(): void;
}

/** Attaches a trap to `container`; `close` runs on Escape while it is the topmost trap. */
export function attachFocusTrap(container: HTMLElement, close: () => void): FocusTrap {
  const opener = document.activeElement instanceof HTMLElement ? document.activeElement : null;
  let onClose = close;
  stack.push(container);
  queueMicrotask(() => {
    if (stack.at(-1) !== container) return;
    (focusables(container)[0] ?? container).focus();
  });

  const onKey = (event: KeyboardEvent) => {
    if (stack.at(-1) !== container) return;
    if (event.key === 'Escape') {
      event.preventDefault();
      event.stopImmediatePropagation();
      onClose();
      return;
    }
    if (event.key !== 'Tab') return;
    const list = focusables(container);
    const index = list.indexOf(document.activeElement as HTMLElement);
    let target: HTMLElement | undefined;
    if (list.length === 0) target = container;
    else if (event.shiftKey && index <= 0) target = list.at(-1);
    else if (!event.shiftKey && (index === -1 || index === list.length - 1)) target = list[0];
    if (!target) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    target.focus();
  };
  document.addEventListener('keydown', onKey, true);

  return {
    setClose(close) {
      onClose = close;
    },
    detach() {
      document.removeEventListener('keydown', onKey, true);
      const at = stack.indexOf(container);
      if (at >= 0) stack.splice(at, 1);
      if (opener?.isConnected) opener.focus();
    },
  };
}
