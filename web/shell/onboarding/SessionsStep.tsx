// Step 1: let the user's other devices start sessions here, in the folders they choose.
import { useRef, useState } from "react";
import { FolderOpen, Plus, X } from "lucide-react";
import { addWorkspaceRoot, removeWorkspaceRoot } from "@/core/display/policy";
import { useAppStore } from "@/core/store";
import { Button } from "@/core/ui/button";
import { pickFolder } from "@/core/host/files";
import { Input } from "@/core/ui/input";
import { Switch } from "@/core/ui/switch";
import { ErrorLine } from "@/core/ui/error-line";
import { useGuidePolicy, useGuidePolicySaver } from "./guidePolicy";
import { sessionsReachable, thisDevice } from "./guideReadiness";
import { SetupGuideStep } from "./SetupGuideStep";

const TITLE = "Let your other devices start work here";

export function SessionsStep({ number }: { number: number }) {
  const sessions = useAppStore((s) => s.sessions);
  const policy = useGuidePolicy();
  const saver = useGuidePolicySaver();
  const [typed, setTyped] = useState("");
  // Folders on their way to the daemon: adding one again before its save ends saves nothing more.
  const adding = useRef(new Set<string>());
  if (policy === null) {
    return <SetupGuideStep number={number} ready={false} title={TITLE} description="Reading this computer's session settings…" />;
  }
  const here = thisDevice(sessions);

  const add = async (folder: string) => {
    const current = useAppStore.getState().sessions?.policy;
    const root = folder.trim();
    if (!current || addWorkspaceRoot(current, root) === current || adding.current.has(root)) return;
    adding.current.add(root);
    try {
      const saved = await saver.save((latest) => addWorkspaceRoot(latest, root));
      // Only the text that was added goes; a refused save, or text typed meanwhile, stays.
      if (saved) setTyped((now) => (now === folder ? "" : now));
    } finally {
      adding.current.delete(root);
    }
  };
  const choose = async () => {
    const folder = await pickFolder("A folder sessions may start in");
    if (folder !== null) await add(folder);
  };

  return (
    <SetupGuideStep
      number={number}
      ready={sessionsReachable(sessions)}
      title={TITLE}
      description="Only your own devices can. A session on one of your GitHub repositories gets its own copy and branch in the Tesselyn folder here, through this computer's GitHub sign-in (gh auth login) — your checkouts stay as they are. Add a folder only to let sessions start in a checkout you keep yourself; it is where an agent starts, not a sandbox around it."
    >
      {policy.workspaceRoots.map((root) => (
        <div key={root} className="flex items-center gap-2 rounded-lg border border-border px-3 py-1.5">
          <FolderOpen className="size-4 shrink-0 text-text-muted" />
          <span className="min-w-0 flex-1 truncate font-mono text-xs">{root}</span>
          <Button
            variant="ghost"
            size="icon-xs"
            title="Remove"
            aria-label="Remove"
            onClick={() => void saver.save((latest) => removeWorkspaceRoot(latest, root))}
          >
            <X />
          </Button>
        </div>
      ))}
      <div className="flex items-center gap-2">
        <Input
          className="font-mono text-xs md:text-xs"
          placeholder="~/code"
          value={typed}
          onChange={(e) => setTyped(e.target.value)}
          onKeyDown={(e) => e.key === "Enter" && typed.trim() !== "" && void add(typed)}
        />
        <Button variant="outline" size="sm" onClick={() => void choose()}>
          Choose…
        </Button>
        <Button variant="outline" size="sm" disabled={typed.trim() === ""} onClick={() => void add(typed)}>
          <Plus />
          Add
        </Button>
      </div>
      <label className="flex items-center gap-2 text-[13px]">
        <Switch checked={policy.enabled} onCheckedChange={(enabled) => void saver.save((latest) => ({ ...latest, enabled }))} />
        Allow sessions from my other devices
      </label>
      {policy.enabled && here?.remoteAvailable === false && here.unavailableReason !== "" && (
        <div className="text-xs text-amber">Your other devices can’t reach sessions here yet: {here.unavailableReason}.</div>
      )}
      <ErrorLine text={saver.failure} />
    </SetupGuideStep>
  );
}
