// Counts the page's opening and every move to another screen group, and sends what waits when
// the daemon answers again.
import type { AppStore } from "@/core/store";
import type { AnalyticsQueue } from "./analyticsQueue";
import { analyticsScreenName } from "./screenNames";

let started = false;

export function startAnalytics(store: AppStore, queue: AnalyticsQueue): void {
  if (started) return;
  started = true;
  let lastName = analyticsScreenName(store.getState().screen);
  queue.track("app_opened");
  queue.track("screen_viewed", { screen: lastName });
  store.subscribe((state, previous) => {
    const name = analyticsScreenName(state.screen);
    if (name !== lastName) {
      lastName = name;
      queue.track("screen_viewed", { screen: name });
    }
    if (state.agentReachable && !previous.agentReachable) void queue.flush();
  });
}
