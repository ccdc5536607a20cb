// Keeps the tray in step with the store. Only a change of what the tray shows reaches the host:
// most store updates (telemetry, stream events) leave the tray's JSON as it was.
import { trayUpdate, type TrayState } from "@/core/bridge/commands";
import { inWebView } from "@/core/bridge/host";
import type { AppStore } from "@/core/store";
import { trayStateOf } from "./trayState";

export function syncTray(store: AppStore, send: (state: TrayState) => Promise<unknown> = trayUpdate): void {
  if (!inWebView()) return;
  let lastSent = "";
  const push = () => {
    const state = trayStateOf(store.getState());
    const text = JSON.stringify(state);
    if (text === lastSent) return;
    lastSent = text;
    // A refused update is not retried; the next change of the contents sends again.
    send(state).catch(() => undefined);
  };
  push();
  store.subscribe(push);
}
