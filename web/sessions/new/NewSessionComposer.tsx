// Starts a session: the kind, the device, the agent and its model, where it works, how it asks,
// and either a first message, a terminal, or an earlier conversation taken up again.
import { useState, type ReactNode } from "react";
import { ArrowLeftIcon, FolderOpenIcon, HistoryIcon, Loader2Icon, SendIcon, SquareTerminalIcon, TerminalIcon } from "lucide-react";
import { apiCreateSession, apiListResumable, apiSendPrompt } from "@/core/api/sessions";
import { apiListFolders, apiListRepositories } from "@/core/api/workspaces";
import { extractErrorText } from "@/core/display/errors";
import { usePolicySaver } from "@/core/display/policy";
import { relativeTime } from "@/core/display/times";
import { agentDisplayName } from "@/core/display/vocabulary";
import { approvalModes, repositoryNameFromUrl, type Approvals, type ResumableSession, type SessionDevice } from "@/core/records/sessions";
import { useAppStore } from "@/core/store";
import type { SessionKind, SessionRef } from "@/core/store/sessions/sessionsTypes";
import { Button } from "@/core/ui/button";
import { ComposerField } from "@/core/ui/composer-field";
import { Input } from "@/core/ui/input";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/core/ui/select";
import { Tabs, TabsList, TabsTrigger } from "@/core/ui/tabs";
import { DEFAULT_MODEL, deriveComposer, placeName } from "./composerChoices";
import { composerExplanation, creatingText } from "./composerTexts";
import { FolderPickerDialog } from "./FolderPickerDialog";
import type { ModelChoice } from "./rankAgentModels";
import { useCurrentAnswer } from "./useCurrentAnswer";

const noModels: never[] = [];

function hostLabel(host: SessionDevice, kind: SessionKind): string {
  const name = host.node === "local" ? "This device" : host.thisDevice ? `${host.node} (this device)` : host.node;
  return kind === "terminal" && !host.agents.includes("shell") ? `${name} · terminal off` : name;
}

function modelLabel(choice: ModelChoice) {
  const cloud = choice.cloud ? ` · cloud · ${choice.runtimeDisplayName}` : "";
  const note = choice.reason !== "" ? ` · ${choice.reason}` : choice.starts ? " · starts when you send" : "";
  return (
    <>
      <span style={{ color: choice.serving ? "var(--online)" : undefined }}>●</span> {choice.name}
      {cloud}
      {note}
    </>
  );
}

function Field({ label, children }: { label: string; children: ReactNode }) {
  return (
    <div className="flex flex-col gap-1">
      <span className="text-xs text-text-muted">{label}</span>
      {children}
    </div>
  );
}

export function NewSessionComposer({
  hosts,
  initialKind,
  initialNode,
  onClose,
}: {
  hosts: readonly SessionDevice[];
  initialKind: SessionKind;
  initialNode: string | null;
  onClose: () => void;
}) {
  const models = useAppStore((s) => s.modelDirectory?.models ?? noModels);
  const policy = useAppStore((s) => s.sessions?.policy ?? null);
  const saver = usePolicySaver({
    currentPolicy: () => useAppStore.getState().sessions?.policy ?? null,
    reloadSessions: useAppStore.getState().loadSessions,
  });
  const [kind, setKind] = useState<SessionKind>(initialKind);
  const [node, setNode] = useState<string | null>(initialNode);
  const [agentChoice, setAgentChoice] = useState<string | null>(null);
  const [picked, setPicked] = useState<{ target: string; path: string } | null>(null);
  const [clone, setClone] = useState(false);
  const [modelName, setModelName] = useState(DEFAULT_MODEL);
  const [cloneUrl, setCloneUrl] = useState("");
  const [approval, setApproval] = useState<"device" | Approvals>("device");
  const [message, setMessage] = useState("");
  const [creating, setCreating] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [resumeOpen, setResumeOpen] = useState(false);
  const [pickerOpen, setPickerOpen] = useState(false);
  // A session made whose first message then failed: sending again delivers it there.
  const [made, setMade] = useState<{ key: string; ref: SessionRef } | null>(null);

  // The home folder follows the device; a folder picked on another device is dropped.
  const firstPass = deriveComposer({ hosts, kind, node, agent: agentChoice, pickedFolder: null, clone, modelName, cloneUrl, creating, home: "", models });
  const homeAnswer = useCurrentAnswer(firstPass.device ? firstPass.targetNode : null, () => apiListFolders(firstPass.targetNode));
  const pickedFolder = picked?.target === firstPass.targetNode ? picked.path : null;
  const view = deriveComposer({
    hosts,
    kind,
    node,
    agent: agentChoice,
    pickedFolder,
    clone,
    modelName,
    cloneUrl,
    creating,
    home: homeAnswer.value?.path ?? "",
    models,
  });
  const { device, agent, targetNode, location } = view;
  const agentName = agent ? agentDisplayName(agent) : "";

  const repositories = useCurrentAnswer(view.cloning && device?.canUseGitHub ? targetNode : null, () => apiListRepositories(targetNode));
  const resumable = useCurrentAnswer<ResumableSession[]>(
    resumeOpen && view.canResume && agent ? JSON.stringify([targetNode, agent, location]) : null,
    () => apiListResumable(targetNode, agent ?? "", location),
  );
  const madeKey = JSON.stringify([targetNode, agent, location]);

  const create = async (first: { message?: string; resume?: string }) => {
    if (!device || !agent || !view.canCreate) return;
    setError(null);
    setCreating(true);
    try {
      let ref = made?.key === madeKey && first.message !== undefined ? made.ref : null;
      if (ref === null) {
        const model = agent === "shell" || !view.chosenModel ? undefined : view.chosenModel.name;
        const created = await apiCreateSession(
          {
            node: targetNode,
            kind: first.message !== undefined || first.resume !== undefined ? "agent" : "terminal",
            agent,
            workspace: location,
            cloneUrl: view.cloning ? cloneUrl.trim() : undefined,
            approvals: approval === "device" ? undefined : approval,
            model,
            resume: first.resume,
          },
          view.chosenModel?.starts ?? false,
        );
        ref = { node: created.node, identifier: created.identifier };
        setMade({ key: madeKey, ref });
      }
      if (first.message !== undefined) await apiSendPrompt(ref.node, ref.identifier, first.message);
      const { loadSessions, showSession } = useAppStore.getState();
      await loadSessions();
      onClose();
      showSession(ref);
    } catch (failure) {
      setError(extractErrorText(failure));
      setCreating(false);
    }
  };

  const send = () => {
    if (message.trim() !== "" && view.canCreate) void create({ message: message.trim() });
  };

  return (
    <div className="flex h-full min-h-0 flex-col" data-testid="new-session">
      <header className="no-select flex flex-wrap items-center gap-3 px-7 pt-6 pb-3">
        <Button variant="ghost" size="icon-sm" title="Back to sessions" aria-label="Back to sessions" onClick={onClose}>
          <ArrowLeftIcon />
        </Button>
        <Tabs value={kind} onValueChange={(value) => setKind(value as SessionKind)}>
          <TabsList>
            <TabsTrigger value="agent">Agent</TabsTrigger>
            <TabsTrigger value="terminal">Terminal</TabsTrigger>
          </TabsList>
        </Tabs>
        {hosts.length > 0 && (
          <Select value={device?.node ?? ""} onValueChange={setNode}>
            <SelectTrigger size="sm" aria-label="Device">
              <SelectValue />
            </SelectTrigger>
            <SelectContent>
              {hosts.map((host) => (
                <SelectItem key={host.node} value={host.node}>
                  {hostLabel(host, kind)}
                </SelectItem>
              ))}
            </SelectContent>
          </Select>
        )}
        {kind === "agent" && device && (
          <Select value={agent ?? ""} onValueChange={setAgentChoice}>
            <SelectTrigger size="sm" aria-label="Agent">
              <SelectValue placeholder="No agent allowed there" />
            </SelectTrigger>
            <SelectContent>
              {view.agentsOffered.map((offered) => (
                <SelectItem key={offered} value={offered}>
                  {agentDisplayName(offered)}
                </SelectItem>
              ))}
            </SelectContent>
          </Select>
        )}
        {kind === "agent" && agent && (
          <Select value={view.chosenModel ? view.chosenModel.name : DEFAULT_MODEL} onValueChange={setModelName}>
            <SelectTrigger size="sm" aria-label="Model" className="max-w-80">
              <SelectValue />
            </SelectTrigger>
            <SelectContent>
              <SelectItem value={DEFAULT_MODEL}>{agentName}’s own default</SelectItem>
              {view.modelChoices.map((choice) => (
                <SelectItem
                  key={choice.name}
                  value={choice.name}
                  disabled={choice.reason !== ""}
                  title={choice.reason !== "" ? choice.reason : undefined}
                >
                  {modelLabel(choice)}
                </SelectItem>
              ))}
            </SelectContent>
          </Select>
        )}
      </header>

      <div className="flex min-h-0 flex-1 flex-col gap-4 overflow-y-auto px-7 pb-7">
        {kind === "agent" && device && (
          <div className="flex flex-wrap items-end gap-4">
            <Field label="Location">
              <Button variant="outline" size="sm" className="max-w-96 justify-start font-mono" onClick={() => setPickerOpen(true)}>
                <FolderOpenIcon />
                <span className="truncate">{location || "Choose a folder…"}</span>
              </Button>
            </Field>
            {view.conversationAgent && (
              <Field label="Approvals">
                <Select value={approval} onValueChange={(value) => setApproval(value as "device" | Approvals)}>
                  <SelectTrigger size="sm" aria-label="Approvals">
                    <SelectValue />
                  </SelectTrigger>
                  <SelectContent>
                    <SelectItem value="device">Asks as set on {placeName(device)}</SelectItem>
                    {approvalModes.map((mode) => {
                      const allowed = device.approvalsAllowed.includes(mode.value);
                      return (
                        <SelectItem
                          key={mode.value}
                          value={mode.value}
                          disabled={!allowed}
                          title={allowed ? mode.detail : `${device.node} does not let you choose this`}
                        >
                          {mode.label}
                        </SelectItem>
                      );
                    })}
                  </SelectContent>
                </Select>
              </Field>
            )}
            {device.canClone && (
              <Tabs value={clone ? "clone" : "folder"} onValueChange={(value) => setClone(value === "clone")}>
                <TabsList>
                  <TabsTrigger value="folder">Use this folder</TabsTrigger>
                  <TabsTrigger value="clone">Clone a repository into it</TabsTrigger>
                </TabsList>
              </Tabs>
            )}
          </div>
        )}
        {view.cloning && (
          <div className="flex flex-wrap items-center gap-2">
            <Select value="" onValueChange={setCloneUrl}>
              <SelectTrigger size="sm" aria-label="Repository" className="max-w-72">
                <SelectValue placeholder="Your GitHub repositories" />
              </SelectTrigger>
              <SelectContent>
                {(repositories.value?.repositories ?? []).map((repository) => (
                  <SelectItem key={repository.url} value={repository.url} title={repository.description || repository.url}>
                    {repository.nameWithOwner}
                    {repository.private ? " · private" : ""}
                  </SelectItem>
                ))}
              </SelectContent>
            </Select>
            <Input
              className="h-8 max-w-96"
              placeholder="or a repository address"
              aria-label="or a repository address"
              value={cloneUrl}
              onChange={(event) => setCloneUrl(event.target.value)}
            />
            {repositories.error && <span className="text-xs text-red">{repositories.error}</span>}
            {repositoryNameFromUrl(cloneUrl) !== "" && (
              <span className="font-mono text-xs text-text-muted">
                → {location}/{repositoryNameFromUrl(cloneUrl)}
              </span>
            )}
          </div>
        )}

        <div className="flex items-start gap-2 rounded-md border border-border p-4 text-[13px] text-text-muted" data-testid="composer-explanation">
          <TerminalIcon className="mt-0.5 size-4 shrink-0" />
          <span>{composerExplanation(view, kind, cloneUrl)}</span>
        </div>
        {creating && (
          <p className="flex items-center gap-2 text-xs text-text-muted">
            <Loader2Icon className="size-3.5 animate-spin" /> {creatingText(view, resumeOpen)}
          </p>
        )}
        {error && <p className="text-xs text-red" data-testid="composer-error">{error}</p>}

        {view.canResume && !creating && (
          <div className="flex flex-col gap-2">
            <Button variant="ghost" size="sm" className="w-fit" aria-pressed={resumeOpen} onClick={() => setResumeOpen(!resumeOpen)}>
              <HistoryIcon /> Continue a conversation
            </Button>
            {resumeOpen && (
              <div className="flex flex-col rounded-md border border-border" data-testid="resumable-list">
                {resumable.error ? (
                  <p className="p-3 text-xs text-red">{resumable.error}</p>
                ) : resumable.loading || !resumable.value ? (
                  <p className="flex items-center gap-2 p-3 text-xs text-text-muted">
                    <Loader2Icon className="size-3.5 animate-spin" /> Asking {agentName} for its conversations in {location}…
                  </p>
                ) : resumable.value.length === 0 ? (
                  <p className="p-3 text-xs text-text-muted">
                    {agentName} has no earlier conversation in {location}.
                  </p>
                ) : (
                  resumable.value.map((earlier) => (
                    <button
                      key={earlier.acpSessionId}
                      type="button"
                      title={earlier.cwd}
                      onClick={() => void create({ resume: earlier.acpSessionId })}
                      className="flex items-start justify-between gap-3 border-b border-border px-3 py-2 text-left last:border-b-0 hover:bg-surface-raised"
                    >
                      <span className="flex min-w-0 flex-col">
                        <span className="truncate text-[13px]">{earlier.title || "Untitled conversation"}</span>
                        {earlier.openIn !== "" && (
                          <span className="text-xs text-text-faint">Open in {earlier.openIn} — continues as a copy</span>
                        )}
                      </span>
                      <span className="shrink-0 text-xs text-text-faint">{relativeTime(earlier.updatedAt)}</span>
                    </button>
                  ))
                )}
              </div>
            )}
          </div>
        )}

        {kind === "terminal" && device?.thisDevice && !view.terminalAllowed && policy && (
          <div className="flex flex-col gap-1">
            <Button
              variant="outline"
              size="sm"
              className="w-fit"
              onClick={() => void saver.save((current) => ({ ...current, terminalAllowed: true }))}
            >
              Allow a terminal on this device
            </Button>
            {saver.failure && <p className="text-xs text-red">{saver.failure}</p>}
          </div>
        )}

        {agent !== null && !view.conversationAgent && (
          <Button className="w-fit" disabled={!view.canCreate} onClick={() => void create({})}>
            <SquareTerminalIcon /> Open the terminal
          </Button>
        )}

        {view.conversationAgent && (
          <div className="flex items-end gap-2">
            <div className="min-w-0 flex-1 rounded-md border border-border">
              <ComposerField
                value={message}
                onChange={setMessage}
                placeholder={`Message ${agentName}`}
                maxLines={8}
                enabled={!creating}
                onSubmit={send}
              />
            </div>
            <Button disabled={!view.canCreate || message.trim() === ""} onClick={send}>
              <SendIcon /> Send
            </Button>
          </div>
        )}
      </div>

      {pickerOpen && device && (
        <FolderPickerDialog
          node={targetNode}
          start={location}
          onPick={(path) => setPicked({ target: targetNode, path })}
          onClose={() => setPickerOpen(false)}
        />
      )}
    </div>
  );
}
