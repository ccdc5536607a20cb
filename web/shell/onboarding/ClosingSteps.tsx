// The last two steps: Tesselyn on the other devices, and the first session.
import { ExternalLink, SquareTerminal } from "lucide-react";
import { downloadPageUrl, withoutScheme } from "@/core/product/productSettings";
import { useAppStore } from "@/core/store";
import { Button } from "@/core/ui/button";
import { openUrl } from "@/core/host/opener";
import { canStartSession, thisDevice } from "./guideReadiness";
import { SetupGuideStep } from "./SetupGuideStep";

const Code = ({ text }: { text: string }) => <code className="font-mono">{text}</code>;

export function InstallElsewhereStep({ number, host }: { number: number; host: boolean }) {
  return (
    <SetupGuideStep
      number={number}
      ready={false}
      title={host ? "Install Tesselyn where you will work from" : "Install Tesselyn on the computers you will work on"}
      description={
        host
          ? "Your phone, your laptop — Tesselyn there, signed in to the same account, and this computer appears under Sessions. Start an agent, open its localhost, pick a model."
          : "Each one signed in to the same account, with sessions allowed in its own setup. They appear under Sessions here."
      }
    >
      <Button variant="outline" size="sm" className="self-start" onClick={() => void openUrl(downloadPageUrl)}>
        <ExternalLink />
        {withoutScheme(downloadPageUrl)}
      </Button>
      <div className="text-xs text-text-muted">Sign in there with the account you used here.</div>
    </SetupGuideStep>
  );
}

export function FirstSessionStep({ number, host, computer }: { number: number; host: boolean; computer: string }) {
  const sessions = useAppStore((s) => s.sessions);
  const closeSetupGuide = useAppStore((s) => s.closeSetupGuide);
  const startNewSession = useAppStore((s) => s.startNewSession);
  const canStart = canStartSession(host, sessions);
  const start = () => {
    const node = host ? thisDevice(useAppStore.getState().sessions)?.node : undefined;
    void closeSetupGuide();
    startNewSession("agent", node);
  };
  return (
    <SetupGuideStep
      number={number}
      ready={false}
      title="Start your first session"
      description={
        host
          ? `Pick one of your GitHub repositories or a folder, an agent, and say in one sentence what to do — it starts on ${computer} when you send, and keeps running when you close this window. Your phone picks it up from Sessions.`
          : "Pick one of your computers, a repository or folder there, an agent, and say in one sentence what to do — it starts there when you send."
      }
    >
      <div className="flex items-center gap-3">
        <Button disabled={!canStart} onClick={start}>
          <SquareTerminal />
          Start your first session
        </Button>
        {!canStart && (
          <span className="text-xs text-text-muted">
            {host
              ? "Ready once step 1 is — let your other devices start work here."
              : "Ready once one of your computers allows sessions and is online."}
          </span>
        )}
      </div>
      {host && (
        <div className="text-xs text-text-faint">
          A GitHub repository needs this computer signed in to GitHub: run <Code text="gh auth login" /> in a terminal here, then
          choose Check again.
        </div>
      )}
    </SetupGuideStep>
  );
}
