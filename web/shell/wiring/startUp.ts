// The background work that keeps the store in step with the daemon for the page's whole life;
// started once, also when the root mounts twice.
import type { AppStore } from "@/core/store";
import { subscribeDirectoryChannels, subscribeFleetChannels } from "./channels";
import { ensureDaemon } from "./ensureDaemon";
import { pollFallback, pollTelemetry, type PollDeps } from "./polls";
import { syncTray } from "./syncTray";

let started = false;

export function startUp(store: AppStore, polls: PollDeps): void {
  if (started) return;
  started = true;
  void ensureDaemon(store);
  subscribeFleetChannels(store, () => pollFallback(store, polls));
  subscribeDirectoryChannels(store);
  pollTelemetry(store, polls);
  syncTray(store);
  // In a chunk of its own; it records the answer it finds when it starts as the first one.
  void import("@/sessions/notifications/watchSessionNotifications").then(
    ({ watchSessionNotifications }) => watchSessionNotifications(store),
    () => undefined,
  );
}
