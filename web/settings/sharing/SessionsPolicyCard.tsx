// Whether this device's sessions may be started from elsewhere, where, with which agents, and as whom.
import { useState, type ReactNode } from "react";
import { FolderIcon, PlusIcon, XIcon } from "lucide-react";
import { apiTerminateAllSessions } from "@/core/api/sessions";
import { errorMessageOr } from "@/core/display/errors";
import { addWorkspaceRoot, removeWorkspaceRoot, type PolicyChange } from "@/core/display/policy";
import { agentDisplayName } from "@/core/display/vocabulary";
import type { SessionPolicy } from "@/core/records/sessions";
import { useAppStore } from "@/core/store";
import { Alert, AlertDescription } from "@/core/ui/alert";
import { Button } from "@/core/ui/button";
import { Checkbox } from "@/core/ui/checkbox";
import { pickFolder } from "@/core/host/files";
import { Input } from "@/core/ui/input";
import { Label } from "@/core/ui/label";
import { Switch } from "@/core/ui/switch";
import { ErrorLine } from "@/core/ui/error-line";
import { AccessCard } from "../access/AccessCard";
import { GuestAccountField } from "./GuestAccountField";
import { useStorePolicySaver } from "./policySaver";

const FOLDER_DIALOG_TITLE = "A folder sessions may start in";

/** The guest account saved: an empty one removes the key. */
export function withGuestAccount(policy: SessionPolicy, account: string): SessionPolicy {
  const { guestAccount: _dropped, ...rest } = policy;
  return account === "" ? rest : { ...rest, guestAccount: account };
}

/** Ticking adds the agent; unticking removes every copy of it. */
export function withAgent(policy: SessionPolicy, agent: string, allowed: boolean): SessionPolicy {
  if (!allowed) return { ...policy, agents: policy.agents.filter((entry) => entry !== agent) };
  return policy.agents.includes(agent) ? policy : { ...policy, agents: [...policy.agents, agent] };
}

const Note = ({ children }: { children: ReactNode }) => <div className="text-[11px] text-text-faint">{children}</div>;

function SwitchRow({ label, on, onChange }: { label: string; on: boolean; onChange: (on: boolean) => void }) {
  return (
    <label className="flex items-center justify-between gap-4 text-[13px]">
      {label}
      <Switch checked={on} onCheckedChange={onChange} aria-label={label} />
    </label>
  );
}

function CheckRow({ label, on, onChange, note }: { label: string; on: boolean; onChange: (on: boolean) => void; note?: string }) {
  return (
    <div className="flex flex-col gap-0.5">
      <label className="flex items-center gap-2.5 text-[13px]">
        <Checkbox checked={on} onCheckedChange={(ticked) => onChange(ticked === true)} />
        {label}
      </label>
      {note && <Note>{note}</Note>}
    </div>
  );
}

export function SessionsPolicyCard() {
  const sessions = useAppStore((s) => s.sessions);
  const integrations = useAppStore((s) => s.integrations);
  const { save, failure, setFailure } = useStorePolicySaver();
  const [folder, setFolder] = useState("");
  const policy = sessions?.policy;
  if (!policy) return null;

  const thisDevice = sessions.devices.find((device) => device.thisDevice);
  const runningHere = thisDevice?.sessions.filter((session) => session.state === "running").length ?? 0;
  const installed = integrations.filter((integration) => integration.installed);
  const change = (edit: PolicyChange) => void save(edit);
  const set = <K extends keyof SessionPolicy>(key: K, value: SessionPolicy[K]) => change((current) => ({ ...current, [key]: value }));

  const addFolder = async () => {
    const root = folder;
    // Emptied only once saved, so a refused folder can be corrected.
    if (await save((current) => addWorkspaceRoot(current, root))) setFolder((typed) => (typed === root ? "" : typed));
  };
  const endAll = async () => {
    try {
      await apiTerminateAllSessions();
    } catch (error) {
      setFailure(errorMessageOr(error, "could not end the sessions"));
    }
    await useAppStore.getState().loadSessions();
  };

  return (
    <AccessCard
      title="Sessions on this device"
      description={
        <>
          Let your other devices — your phone, your laptop — start coding agents here and drive them. Your own devices can, and
          people you gave a terminal or agents to on the Access tab, in the folders you gave them. A session on a GitHub
          repository gets its own copy and branch in the Tesselyn folder in your home, through this computer’s GitHub sign-in (
          <code>gh auth login</code>); add folders below only to let sessions start in checkouts you keep yourself.
        </>
      }
    >
      <div className="flex flex-col gap-4">
        <SwitchRow label="Allow sessions from my other devices" on={policy.enabled} onChange={(on) => set("enabled", on)} />
        <SwitchRow
          label="Sessions may start in any folder on this computer"
          on={policy.anyFolder === true}
          onChange={(on) => set("anyFolder", on)}
        />
        <GuestAccountField value={policy.guestAccount ?? ""} onSave={(account) => change((current) => withGuestAccount(current, account))} />
        {thisDevice && !thisDevice.remoteAvailable && policy.enabled && thisDevice.unavailableReason !== "" && (
          <Alert>
            <AlertDescription>Your other devices can’t start sessions here yet: {thisDevice.unavailableReason}.</AlertDescription>
          </Alert>
        )}
        <div className="flex flex-col gap-1.5">
          <Label>{policy.anyFolder === true ? "Folders where your projects are looked for" : "Your own folders sessions may also start in (optional)"}</Label>
          {policy.workspaceRoots.map((root) => (
            <div key={root} className="flex items-center gap-2 rounded-md border border-border px-2.5 py-1">
              <FolderIcon className="size-4 shrink-0 text-text-muted" />
              <span className="min-w-0 flex-1 truncate font-mono text-xs">{root}</span>
              <Button variant="ghost" size="icon-xs" title="Remove" aria-label="Remove" onClick={() => change((current) => removeWorkspaceRoot(current, root))}>
                <XIcon />
              </Button>
            </div>
          ))}
          <div className="flex gap-2">
            <Input className="font-mono text-xs" placeholder="~/code" value={folder} onChange={(event) => setFolder(event.target.value)} />
            <Button
              variant="outline"
              onClick={async () => {
                const chosen = await pickFolder(FOLDER_DIALOG_TITLE);
                if (chosen !== null) setFolder(chosen);
              }}
            >
              Choose…
            </Button>
            <Button variant="outline" disabled={folder.trim() === ""} onClick={() => void addFolder()}>
              <PlusIcon />
              Add
            </Button>
          </div>
          <Note>A session starts in the folder, or one below it. It is where the agent starts — not a sandbox around it.</Note>
        </div>
        <div className="flex flex-col gap-1.5">
          <Label>Agents they may start</Label>
          {installed.length === 0 ? (
            <div className="text-xs text-text-muted">No coding agent is installed on this device yet — see Agents.</div>
          ) : (
            installed.map((agent) => (
              <CheckRow
                key={agent.identifier}
                label={agentDisplayName(agent.identifier)}
                on={policy.agents.includes(agent.identifier)}
                onChange={(on) => change((current) => withAgent(current, agent.identifier, on))}
              />
            ))
          )}
        </div>
        <CheckRow
          label="A plain terminal"
          on={policy.terminalAllowed}
          onChange={(on) => set("terminalAllowed", on)}
          note="A shell can run anything you can — allow it only if you mean to."
        />
        <CheckRow
          label="Let them switch an agent to approve its own actions"
          on={policy.autoApproveFromRemote}
          onChange={(on) => set("autoApproveFromRemote", on)}
          note="Claude Code’s Bypass permissions, Codex’s Full access, Copilot’s Autopilot: the agent then runs everything without asking anyone. At this computer you can always choose them."
        />
        {runningHere > 0 && (
          <div className="flex items-center gap-3 rounded-md border border-border px-3 py-2 text-[13px]">
            <span className="flex-1">{`${runningHere} session${runningHere === 1 ? "" : "s"} running here now`}</span>
            <Button size="sm" variant="outline" className="border-red/50 text-red" onClick={() => void endAll()}>
              End all and turn off
            </Button>
          </div>
        )}
        <ErrorLine text={failure} />
      </div>
    </AccessCard>
  );
}
