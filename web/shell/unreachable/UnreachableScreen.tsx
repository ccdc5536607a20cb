// Shown while the daemon does not answer after the start-up check. Inside the desktop window it
// offers a repair (the host's daemon supervision again), the product's home folder, and a
// problem report saved as a file.
import { useState } from "react";
import { agentControlToken, ensureAgentRunning } from "@/core/bridge/commands";
import { homeFolder, joinPaths } from "@/core/bridge/guest";
import { inWebView } from "@/core/bridge/host";
import { useAppStore } from "@/core/store";
import { Button } from "@/core/ui/button";
import { saveFile } from "@/core/host/files";
import { openPath } from "@/core/host/opener";
import { readAppVersion } from "@/core/host/appVersion";
import { reportBlob, unreachableReport, UNREACHABLE_REPORT_FILE } from "./unreachableReport";

type Action = "repair" | "report" | null;

const failureText = (failure: unknown) => (failure instanceof Error ? failure.message : String(failure));

async function repairOutcome(): Promise<string> {
  try {
    if (!(await ensureAgentRunning())) return "the daemon still does not answer";
    void useAppStore.getState().refresh();
    return "started — the daemon answers now";
  } catch (failure) {
    return `repair failed: ${failureText(failure)}`;
  }
}

async function tokenOrNull(): Promise<string | null> {
  try {
    return await agentControlToken();
  } catch {
    return null;
  }
}

export function UnreachableScreen() {
  const [running, setRunning] = useState<Action>(null);
  const [message, setMessage] = useState<string | null>(null);
  const [lastRepair, setLastRepair] = useState<string | null>(null);

  const repair = async () => {
    setRunning("repair");
    setMessage(null);
    const outcome = await repairOutcome();
    setMessage(outcome);
    setLastRepair(outcome);
    setRunning(null);
  };

  const openHome = async () => {
    setMessage(null);
    try {
      await openPath(await joinPaths(await homeFolder(), ".tesselyn"));
    } catch (failure) {
      setMessage(failureText(failure));
    }
  };

  const saveReport = async () => {
    setRunning("report");
    setMessage(null);
    try {
      const token = await tokenOrNull();
      const report = unreachableReport(new Date(), await readAppVersion(), navigator.userAgent, token, lastRepair);
      const result = await saveFile(UNREACHABLE_REPORT_FILE, reportBlob(report));
      setMessage(result);
    } catch (failure) {
      setMessage(failureText(failure));
    }
    setRunning(null);
  };

  return (
    <div className="flex h-full flex-col items-center justify-center gap-2 p-8 text-center" data-testid="unreachable-screen">
      <div className="text-base text-text">The Tesselyn background service is not reachable</div>
      <div className="max-w-[58ch] text-[13px] leading-[1.6] text-text-muted">
        It normally starts automatically. The usual cause is a service still pointing at a daemon that moved — repairing
        it re-registers the daemon this app carries and starts it.
      </div>
      {inWebView() && (
        <div className="mt-2.5 flex gap-2.5">
          <Button type="button" variant="main" size="form" disabled={running !== null} onClick={() => void repair()}>
            {running === "repair" ? "Repairing…" : "Register or repair the service"}
          </Button>
          <Button type="button" variant="bordered" size="form" onClick={() => void openHome()}>
            Open ~/.tesselyn
          </Button>
          <Button type="button" variant="bordered" size="form" disabled={running !== null} onClick={() => void saveReport()}>
            {running === "report" ? "Saving…" : "Save problem report"}
          </Button>
        </div>
      )}
      {message && (
        <div className="mt-1.5 max-w-[62ch] text-xs text-text-muted" role="status">
          {message}
        </div>
      )}
    </div>
  );
}
