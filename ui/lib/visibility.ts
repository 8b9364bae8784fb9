import type { Visibility } from './visible_interval';

/** What the desktop dispatches on the window when it is hidden, minimised or shown again. */
export const windowVisibilityEvent = 'wagetick:window-visibility';

interface PageDocument extends EventTarget {
  visibilityState: DocumentVisibilityState;
}

/**
 * The window is seen while the document is visible and the desktop has not reported it hidden or
 * minimised (a web view may stay "visible" to the page when the window is minimised).
 */
export function pageVisibility(doc: PageDocument, win: EventTarget): Visibility {
  let windowShown = true;
  win.addEventListener(windowVisibilityEvent, (event) => {
    windowShown = (event as CustomEvent<{ visible: boolean }>).detail?.visible !== false;
  });
  return {
    isVisible: () => doc.visibilityState === 'visible' && windowShown,
    subscribe(listener) {
      doc.addEventListener('visibilitychange', listener);
      win.addEventListener(windowVisibilityEvent, listener);
      return () => {
        doc.removeEventListener('visibilitychange', listener);
        win.removeEventListener(windowVisibilityEvent, listener);
      };
    },
  };
}
