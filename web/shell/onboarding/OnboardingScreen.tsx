// After signing in on a computer that is not enrolled: name it, say how it will be used, connect.
import { useEffect, useState, type ReactNode } from "react";
import { Boxes, Globe, SquareTerminal, type LucideIcon } from "lucide-react";
import type { OnboardingRole } from "@/core/store/account/accountTypes";
import { useAppStore } from "@/core/store";
import { Button } from "@/core/ui/button";
import { Input } from "@/core/ui/input";
import { useOneAtATime } from "@/core/ui/one-at-a-time";
import { cn } from "@/core/ui/cn";
import { Wordmark } from "@/core/ui/wordmark";

const features: [LucideIcon, string, string][] = [
  [
    SquareTerminal,
    "Start a coding agent remotely",
    "Claude Code, Codex, OpenCode… run on this computer, in your projects, while you drive them from your phone or laptop.",
  ],
  [Globe, "Open its localhost remotely", "The dev server an agent starts opens on your other devices as if it ran there."],
  [Boxes, "Use its models remotely", "Ollama, LM Studio and the rest — use, start and download models here from anywhere."],
];

function RoleCard({ chosen, title, text, onChoose }: { chosen: boolean; title: string; text: string; onChoose: () => void }) {
  return (
    <button
      type="button"
      aria-pressed={chosen}
      onClick={onChoose}
      className={cn(
        "flex flex-1 flex-col gap-1 rounded-xl border p-3 text-left",
        chosen ? "border-text-faint bg-surface-raised" : "border-border",
      )}
    >
      <span className="text-[13px] font-medium">{title}</span>
      <span className="text-[11px] text-text-faint">{text}</span>
    </button>
  );
}

const Label = ({ children }: { children: ReactNode }) => <div className="text-[13px] font-medium">{children}</div>;

export function OnboardingScreen() {
  const setup = useAppStore((s) => s.setup);
  const completeOnboarding = useAppStore((s) => s.completeOnboarding);
  const [typedName, setTypedName] = useState<string | null>(null);
  const [chosenRole, setChosenRole] = useState<OnboardingRole | null>(null);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  // Why the set-up could not be read: shown with a way to look again instead of waiting for ever.
  const [readFailure, setReadFailure] = useState<string | null>(null);
  const looking = useOneAtATime();

  const look = () =>
    void looking.run(async () => {
      setReadFailure(null);
      await useAppStore.getState().refreshSetup(setReadFailure);
    });
  useEffect(() => {
    if (useAppStore.getState().setup === null) look();
    // Once, when the screen mounts; later reads are the user's.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);
  const lookFailed = setup === null && readFailure !== null && !looking.busy;

  const name = typedName ?? (setup?.suggestedHostname || "my-computer");
  const role: OnboardingRole = chosenRole ?? (setup?.hardware.suggestedRole === "client" ? "client" : "both");
  const canConnect = setup !== null && !busy && name.trim() !== "";

  const connect = () => {
    if (!canConnect) return;
    setBusy(true);
    setError(null);
    // On success busy stays: the guide replaces this screen.
    void completeOnboarding(name.trim(), role, (failure) => {
      if (failure === null) return;
      setBusy(false);
      setError(failure);
    });
  };

  return (
    <div className="h-full overflow-y-auto" data-testid="onboarding">
      <div className="mx-auto flex max-w-[36rem] flex-col gap-6 px-10 py-6">
        <Wordmark width={86} />
        <div className="flex flex-col gap-2">
          <h1 className="text-[22px] font-semibold">Work from anywhere, with AI</h1>
          <p className="text-[13px] text-text-muted">
            Tesselyn connects your computers and your phone, privately, so the work stays on the machine that does it and you
            reach it from wherever you are.
          </p>
        </div>
        <div className="flex flex-col gap-3">
          {features.map(([Icon, title, text]) => (
            <div key={title} className="flex gap-3">
              <Icon className="size-4 shrink-0 text-text-muted" />
              <div className="flex flex-col gap-0.5">
                <span className="text-[13px] font-medium">{title}</span>
                <span className="text-xs text-text-muted">{text}</span>
              </div>
            </div>
          ))}
        </div>
        <div className="rounded-xl border border-border bg-surface p-4 text-xs text-text-muted">
          <div className="mb-1 text-[13px] font-medium text-text">What it needs</div>
          Tesselyn on the computer you work on and on the device you work from, both signed in to this account. On the computer
          you work on: sessions turned on (your GitHub repositories, through this computer’s own <code className="font-mono">gh</code>{" "}
          sign-in), a coding agent, and a model runtime if you want its models. The next screen sets those up.
        </div>
        <label className="flex flex-col gap-1.5">
          <Label>Name this computer</Label>
          <Input value={name} onChange={(e) => setTypedName(e.target.value)} onKeyDown={(e) => e.key === "Enter" && connect()} />
          <span className="text-[11px] text-text-faint">How your other devices will list it.</span>
        </label>
        <div className="flex flex-col gap-1.5">
          <Label>How will you use it?</Label>
          <div className="flex gap-2">
            <RoleCard
              chosen={role === "both"}
              title="Work on it from my other devices"
              text="Agents, localhost and models here, reached from your phone or laptop."
              onChoose={() => setChosenRole("both")}
            />
            <RoleCard
              chosen={role === "client"}
              title="Only reach my other computers"
              text="This one drives the others and hosts nothing."
              onChoose={() => setChosenRole("client")}
            />
          </div>
        </div>
        {error !== null && <div className="text-xs text-red">{error}</div>}
        {lookFailed && <div className="text-xs text-red">{`Could not look at this computer: ${readFailure}`}</div>}
        {lookFailed ? (
          <Button className="w-full" onClick={look}>
            Look at this computer again
          </Button>
        ) : (
          <Button className="w-full" disabled={!canConnect} onClick={connect}>
            {setup === null ? "Looking at this computer…" : busy ? "Connecting…" : "Connect this computer"}
          </Button>
        )}
      </div>
    </div>
  );
}
