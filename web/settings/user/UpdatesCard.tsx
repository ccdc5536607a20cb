// The application's own updates: what the updater is doing, and the one action that fits.
import { downloadPageUrl } from "@/core/product/productSettings";
import { useAppStore } from "@/core/store";
import { Button } from "@/core/ui/button";
import { cn } from "@/core/ui/cn";
import { openUrl } from "@/core/host/opener";
import { FaintNote, SectionCard } from "@/core/ui/small-parts";
import { useAppUpdater, type AppUpdaterView } from "@/core/updates/pageUpdater";
import { daemonUpdateLine, updatePhaseText } from "./userTexts";

function UpdateAction({ updater }: { updater: AppUpdaterView }) {
  switch (updater.state.phase) {
    case "available":
      return (
        <Button type="button" variant="main" size="form" onClick={() => void updater.install()}>
          Install
        </Button>
      );
    case "ready":
      return (
        <Button type="button" variant="main" size="form" onClick={() => void updater.restart()}>
          Restart now
        </Button>
      );
    case "manual":
      return <Button type="button" variant="boxed" size="snug" onClick={() => void openUrl(downloadPageUrl)}>Open the download page</Button>;
    case "current":
    case "failed":
    case "unreachable":
    case "signature":
      return <Button type="button" variant="boxed" size="snug" onClick={() => void updater.check()}>Check again</Button>;
    default:
      return null;
  }
}

export function UpdatesCard() {
  const updater = useAppUpdater();
  const update = useAppStore((s) => s.status?.update);
  const { state, required } = updater;
  const line = daemonUpdateLine(update);
  const phase = updatePhaseText(state);
  return (
    <SectionCard className="flex items-start gap-4">
      <div className="flex min-w-0 flex-1 flex-col gap-1">
        <FaintNote text="Updates" />
        <div className={cn("text-[13px]", required ? "text-red" : "text-text-muted")}>{required ? `update required — ${phase}` : phase}</div>
        {line && <div className="text-[11px] text-text-faint">{line}</div>}
        {(state.phase === "signature" || state.phase === "failed") && (
          <div className={cn("text-[11px]", state.phase === "signature" ? "text-red" : "text-text-faint")}>{state.reason}</div>
        )}
      </div>
      <UpdateAction updater={updater} />
    </SectionCard>
  );
}
