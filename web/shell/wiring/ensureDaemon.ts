// Makes sure the daemon runs before the page counts it as unreachable: inside the desktop window
// the host supervises it; in a plain browser a status request is the only probe there is.
import { apiGetStatus } from "@/core/api/status";
import { ensureAgentRunning } from "@/core/bridge/commands";
import { inWebView } from "@/core/bridge/host";
import type { AppStore } from "@/core/store";

async function daemonRuns(): Promise<boolean> {
  try {
    if (inWebView()) return (await ensureAgentRunning()) === true;
    await apiGetStatus();
    return true;
  } catch {
    return false;
  }
}

export async function ensureDaemon(store: AppStore): Promise<void> {
  const ok = await daemonRuns();
  store.getState().markStartupSettled(ok);
  if (ok) await store.getState().refresh();
}
