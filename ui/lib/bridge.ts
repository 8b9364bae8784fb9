import { BridgeClient } from './bridge_client';
import { BrowserTransport, secretFromLocation } from './transport_browser';
import { DesktopTransport, desktopHandler } from './transport_desktop';

/** A client over this window's way to the core: the desktop's script-message channel, else browser mode's HTTP. */
export function openBridge(): BridgeClient {
  const handler = desktopHandler();
  const transport = handler ? new DesktopTransport(handler) : new BrowserTransport(secretFromLocation(location.search));
  return new BridgeClient(transport);
}
