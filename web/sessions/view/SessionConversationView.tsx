// The conversation of an agent session: the transcript with its cards, what is waiting, the
// session's controls and the composer, the "Files" panel and the file viewer. It owns no session
// data: every answer is a request, and only the daemon's later events change what is shown.
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type DragEvent } from "react";
import type { SessionAbilities } from "@/core/records/sessions";
import { errorMessageOr } from "@/core/display/errors";
import { Spinner } from "@/core/ui/spinner";
import type { Transcript } from "@/sessions/transcript";
import { browserFile } from "@/sessions/composer/prepareAttachment";
import { SessionComposer, type AddFiles } from "@/sessions/composer/SessionComposer";
import { FileViewer } from "@/sessions/files/FileViewer";
import { FilesPanel } from "@/sessions/files/FilesPanel";
import { SessionConfigBar } from "./SessionConfigBar";
import { requestElementId, SessionStatusPanel } from "./SessionStatusPanel";
import { TranscriptContext, type PreviewSource, type TranscriptContextValue } from "./TranscriptContext";
import { TranscriptItemView } from "./TranscriptItemView";
import { useItemWindow } from "@/core/ui/use-item-window";
import { AnswerContext, ToolFocusContext, useToolFocus, type AnswerRunner, type ToolFocus } from "./viewState";

export interface SessionConversationViewProps {
  node: string;
  identifier: string;
  transcript: Transcript;
  /** The event hook's end reason, or null while the stream may deliver. */
  endReason: string | null;
  running: boolean;
  /** Stopped, and can be resumed by sending a message. */
  canContinue: boolean;
  abilities: SessionAbilities;
  agentName: string;
  workspace: string;
  filesOpen: boolean;
  onOpenFiles: () => void;
  onCloseFiles: () => void;
  /** Opens a sub-agent's session by its identifier. */
  onOpenSession?: (identifier: string) => void;
}

const hasFiles = (event: DragEvent) => Array.from(event.dataTransfer?.types ?? []).includes("Files");

/** Asking to scroll a waiting request into view; the counter grows on each ask. */
interface RequestFocus {
  readonly elementId: string;
  readonly counter: number;
}

type ColumnProps = Pick<SessionConversationViewProps, "transcript" | "endReason" | "running" | "canContinue" | "agentName" | "onOpenSession"> & {
  requestFocus: RequestFocus | null;
};

function TranscriptColumn({ transcript, endReason, running, canContinue, agentName, onOpenSession, requestFocus }: ColumnProps) {
  const [dismissed, setDismissed] = useState<ReadonlySet<string>>(new Set());
  const dismiss = useCallback((key: string) => setDismissed((current) => new Set(current).add(key)), []);
  const toolIds = useMemo(() => {
    const ids = new Set<string>();
    for (const item of transcript.items) if (item.kind === "tool") ids.add(item.id);
    return ids;
  }, [transcript.items]);
  const { element, onScroll, first, reveal } = useItemWindow(transcript.items.length);
  // A tool card asked for above the drawn items is drawn first; it then scrolls itself into view.
  const focus = useToolFocus();
  useEffect(() => {
    if (focus === null) return;
    const index = transcript.items.findIndex((item) => item.kind === "tool" && item.id === focus.toolCallId);
    if (index >= 0) reveal(index);
    // Only a new request reaches back, not every change of the transcript.
  }, [focus, reveal]);
  // A waiting request is drawn first when it lies above the drawn items, then scrolled to.
  const scrollTo = useRef<string | null>(null);
  useEffect(() => {
    if (requestFocus === null) return;
    const drawn = document.getElementById(requestFocus.elementId);
    if (drawn !== null) {
      drawn.scrollIntoView?.({ block: "center", behavior: "smooth" });
      return;
    }
    scrollTo.current = requestFocus.elementId;
    const index = transcript.items.findIndex(
      (item) => (item.kind === "permission" || item.kind === "elicitation") && requestElementId(item.kind, item.request) === requestFocus.elementId,
    );
    if (index >= 0) reveal(index);
  }, [requestFocus, reveal]);
  useLayoutEffect(() => {
    const target = scrollTo.current === null ? null : document.getElementById(scrollTo.current);
    if (target === null) return;
    scrollTo.current = null;
    target.scrollIntoView?.({ block: "center", behavior: "smooth" });
  });
  return (
    <div ref={element} onScroll={onScroll} className="min-h-0 flex-1 overflow-y-auto">
      <div className="mx-auto flex max-w-3xl flex-col gap-3 px-4 py-4">
        {transcript.items.length === 0 && endReason === null && (
          <p className="text-sm text-text-muted">{`${agentName} is ready. Tell it what to do — it works in this session\u2019s folder and asks before it acts.`}</p>
        )}
        {transcript.items.slice(first).map((item) => {
          if (item.kind === "notice" && dismissed.has(item.key)) return null;
          const view = (
            <TranscriptItemView
              key={item.key}
              item={item}
              toolCallShown={item.kind === "permission" && toolIds.has(item.toolCallId)}
              onDismiss={dismiss}
              onOpenSession={onOpenSession}
            />
          );
          // A sub-agent's step hangs under the call that started it.
          if (item.kind === "tool" && item.parentToolCallId !== "" && toolIds.has(item.parentToolCallId)) {
            return (
              <div key={item.key} className="ml-4 border-l-2 border-border pl-3">
                {view}
              </div>
            );
          }
          return view;
        })}
        {transcript.working && running && (
          <div className="flex items-center gap-1.5 text-xs text-text-muted">
            <Spinner /> Working…
          </div>
        )}
        {endReason !== null && !canContinue && <p className="text-xs text-text-faint">{endReason}</p>}
      </div>
    </div>
  );
}

export function SessionConversationView(props: SessionConversationViewProps) {
  const { node, identifier, transcript, running, canContinue, abilities, agentName, workspace } = props;
  const [error, setError] = useState<string | null>(null);
  const [source, setSource] = useState<PreviewSource | null>(null);
  const [focus, setFocus] = useState<ToolFocus | null>(null);
  const handledFocus = useRef({ counter: 0 });
  const [requestFocus, setRequestFocus] = useState<RequestFocus | null>(null);
  const [addFiles, setAddFiles] = useState<AddFiles | null>(null);
  const [dragging, setDragging] = useState(false);

  // The screen may hand in an equal abilities record on every render; cards change only when it differs.
  const abilityKey = JSON.stringify(abilities);
  const context = useMemo<TranscriptContextValue>(
    () => {
      const stable = JSON.parse(abilityKey) as SessionAbilities;
      return {
        node,
        identifier,
        abilities: stable,
        agentName,
        workspace,
        openFile: (path) => {
          if (stable.canReadFiles) setSource({ kind: "file", node, identifier, path });
        },
        preview: setSource,
        showTool: (toolCallId) => setFocus((current) => ({ toolCallId, counter: (current?.counter ?? 0) + 1, handled: handledFocus.current })),
      };
    },
    [node, identifier, abilityKey, agentName, workspace],
  );

  const answer = useCallback<AnswerRunner>(async (request) => {
    setError(null);
    try {
      await request();
      return true;
    } catch (failure) {
      setError(errorMessageOr(failure, "the daemon did not take it"));
      return false;
    }
  }, []);

  // The slot through which the composer offers its add-files action while it can send.
  const offerAddFiles = useCallback((add: AddFiles | null) => setAddFiles(() => add), []);

  function drop(event: DragEvent) {
    // Whatever happens here, the browser must not open the file in place of the page.
    event.preventDefault();
    setDragging(false);
    if (!addFiles) return;
    addFiles(Array.from(event.dataTransfer.files, (file) => browserFile(file)));
  }

  return (
    <TranscriptContext.Provider value={context}>
      <AnswerContext.Provider value={answer}>
        <ToolFocusContext.Provider value={focus}>
          <div className="flex h-full min-h-0 min-w-0 flex-1">
            <div
              className="relative flex min-w-0 flex-1 flex-col"
              onDragEnter={(event) => addFiles && hasFiles(event) && setDragging(true)}
              onDragOver={(event) => {
                if (!addFiles || !hasFiles(event)) return;
                event.preventDefault();
                event.dataTransfer.dropEffect = "copy";
              }}
              onDragLeave={(event) => {
                if (!event.currentTarget.contains(event.relatedTarget as Node | null)) setDragging(false);
              }}
              onDrop={drop}
            >
              <TranscriptColumn {...props} requestFocus={requestFocus} />
              <footer className="mx-auto flex w-full max-w-3xl flex-col gap-2 px-4 pb-4">
                {error !== null && (
                  <div role="alert" className="text-xs text-red">
                    {error}
                  </div>
                )}
                {(running || canContinue) && <SessionStatusPanel
                    transcript={transcript}
                    onOpenFiles={props.onOpenFiles}
                    onShowRequest={(elementId) => setRequestFocus((current) => ({ elementId, counter: (current?.counter ?? 0) + 1 }))}
                  />}
                {running && <SessionConfigBar session={transcript.session} />}
                <SessionComposer transcript={transcript} running={running} canContinue={canContinue} offerAddFiles={offerAddFiles} />
              </footer>
              {dragging && addFiles && (
                <div className="pointer-events-none absolute inset-0 flex items-center justify-center bg-scrim text-sm font-medium">
                  Drop to attach to your message
                </div>
              )}
            </div>
            {props.filesOpen && <FilesPanel transcript={transcript} onClose={props.onCloseFiles} />}
          </div>
          {source !== null && <FileViewer source={source} onClose={() => setSource(null)} />}
        </ToolFocusContext.Provider>
      </AnswerContext.Provider>
    </TranscriptContext.Provider>
  );
}
