// The chat screen: the model row, the transcript of the shown conversation (or the answer that
// streams into it), its figures and the composer. Everything lives in the store, so an answer
// keeps streaming while the user is elsewhere.
import { useEffect, useLayoutEffect, useMemo } from "react";
import { useAppStore } from "@/core/store";
import type { ChatEntry } from "@/core/store/chat/chatEntries";
import type { ChatRun } from "@/core/store/chat/chatRun";
import { ModelBar } from "@/core/model-bar/ModelBar";
import { useItemWindow } from "@/core/ui/use-item-window";
import { EmptyFleetPanel } from "@/studio/layout/EmptyFleetPanel";
import { ChatBubble } from "./ChatBubble";
import { chatChoices } from "./chatChoices";
import { ChatComposer } from "./ChatComposer";
import { ToolActivityView } from "./ToolActivityView";
import { UsageLine } from "./UsageLine";

/** Turns drawn when a conversation opens; earlier ones are drawn as the user scrolls up. */
const DRAWN_ENTRIES = 20;

/** The stored turns, or the running answer's lines when `run` is given. */
function Transcript({ turns, run }: { turns: readonly ChatEntry[]; run: ChatRun | null }) {
  // The run changes in place; its version (raised at a paced rate while tokens stream) is what
  // tells this view to look again. Only this view follows it, so a streamed answer redraws the
  // transcript and not the whole screen.
  useAppStore((s) => s.sessionVersion);
  const entries = run ? run.entries : turns;
  const streaming = run ? run.streaming : null;
  const shownCount = entries.length + (streaming !== null ? 1 : 0);
  const { element, onScroll, first } = useItemWindow(entries.length, DRAWN_ENTRIES);
  // A new turn brings the end into view; streamed tokens follow it only while the user leaves
  // the transcript at its end (the item window keeps it there), so earlier text can be read
  // while an answer streams.
  useLayoutEffect(() => {
    const box = element.current;
    if (box) box.scrollTop = box.scrollHeight;
  }, [element, shownCount]);
  const drawn = entries.slice(first).map((entry, offset) =>
    entry.kind === "turn" ? (
      <ChatBubble key={first + offset} role={entry.role} text={entry.content} />
    ) : (
      <ToolActivityView key={first + offset} entry={entry} />
    ),
  );
  // Keyed as the turn it becomes, so the finished answer is not drawn again.
  if (streaming !== null) drawn.push(<ChatBubble key={entries.length} role="assistant" text={streaming === "" ? "…" : streaming} />);
  return (
    <div ref={element} onScroll={onScroll} className="min-h-0 flex-1 overflow-y-auto py-2" data-testid="chat-transcript">
      {drawn}
    </div>
  );
}

export function ChatScreen() {
  const capabilities = useAppStore((s) => s.capabilities);
  const startableCapabilities = useAppStore((s) => s.startableCapabilities);
  const directory = useAppStore((s) => s.modelDirectory);
  const selected = useAppStore((s) => s.selectedCapability);
  const activeConversation = useAppStore((s) => s.activeConversation);
  const turns = useAppStore((s) => s.turns);
  const chatUsage = useAppStore((s) => s.chatUsage);
  const chatError = useAppStore((s) => s.chatError);
  const run = useAppStore((s) => s.chatSession);
  // Read on every change of the run, which happens in place.
  const runError = useAppStore((s) => s.chatSession?.error ?? null);
  const refreshStartable = useAppStore((s) => s.refreshStartable);
  const loadModels = useAppStore((s) => s.loadModels);

  useEffect(() => {
    void refreshStartable();
    void loadModels();
  }, [refreshStartable, loadModels]);

  const choices = useMemo(
    () => chatChoices(capabilities, startableCapabilities, directory?.models ?? []),
    [capabilities, startableCapabilities, directory],
  );

  const runShown = run !== null && run.conversationIdentifier === activeConversation;
  const entries = runShown ? run.entries : turns;
  const streaming = runShown ? run.streaming : null;
  const usage = runShown ? run.usage : chatUsage;
  const error = runShown && runError !== null ? runError : chatError;
  const nothingShown = entries.length === 0 && streaming === null;

  let body;
  if (nothingShown && choices.available.length === 0) body = <EmptyFleetPanel title="No chat model is serving" />;
  else if (nothingShown) {
    body = (
      <div className="flex flex-1 items-center justify-center text-[13px] text-text-faint">
        {selected === null ? "Choose a model above" : ""}
      </div>
    );
  } else body = <Transcript key={activeConversation ?? ""} turns={turns} run={runShown ? run : null} />;

  return (
    <div className="flex h-full min-h-0 flex-col gap-3 px-7 pt-5 pb-5" data-testid="chat-screen">
      <ModelBar
        selected={selected}
        available={choices.available}
        startable={choices.startable}
        emptyLabel="no chat model on your fleet"
        slot="chat"
        modality="chat"
        onOpen={() => void loadModels()}
      />
      {body}
      {error !== null && <div className="text-[12px] text-[#F87171]" role="alert">{error}</div>}
      {usage !== null && streaming === null && <UsageLine usage={usage} />}
      <ChatComposer />
    </div>
  );
}
