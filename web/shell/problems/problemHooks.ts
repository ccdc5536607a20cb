// Catches the page's own failures once per page: uncaught errors and rejections, and the crash
// record the native side left behind. The outbox is flushed at start and whenever the daemon
// answers again after the start-up check.
import { takeWindowCrash } from "@/core/bridge/commands";
import { inWebView } from "@/core/bridge/host";
import type { AppStore } from "@/core/store";
import { describeError } from "./describeError";
import type { ProblemOutbox } from "./problemOutbox";

export interface ProblemHookDeps {
  store: AppStore;
  outbox: ProblemOutbox;
  report: (text: string, location: string) => void;
}

let installed = false;

/** Settles once the crash record, if there is one, has been handled. */
export function installProblemHooks({ store, outbox, report }: ProblemHookDeps): Promise<void> {
  if (installed) return Promise.resolve();
  installed = true;

  window.addEventListener("error", (event) => {
    report(describeError(event.error ?? event.message), "window");
  });
  window.addEventListener("unhandledrejection", (event) => {
    report(describeError(event.reason), "window: unhandled rejection");
  });
  const crashHandled = inWebView()
    ? takeWindowCrash().then(
        (crash) => {
          if (typeof crash === "string" && crash !== "") report(crash, "window: crash");
        },
        () => undefined,
      )
    : Promise.resolve();
  void outbox.flush();
  store.subscribe((state, previous) => {
    const answering = state.agentReachable && state.startupSettled;
    const wasAnswering = previous.agentReachable && previous.startupSettled;
    if (answering && !wasAnswering) void outbox.flush();
  });
  return crashHandled;
}
