// The conversation view in a production build, timed inside the page: the first render of a
// long transcript, one streamed chunk while pinned, and the page thread while diffs are worked out.
import { flushSync } from "react-dom";
import { createRoot, type Root } from "react-dom/client";
import "@/shell/styles.css";
import { emptyTranscript, reduceSessionEvent, type Transcript } from "@/sessions/transcript";
import { SessionConversationView } from "@/sessions/view/SessionConversationView";
import { diffRunner } from "@/sessions/diffs/diffJobs";
import { diffTexts } from "@/sessions/diffs/useDiffHunks";
import { allAbilities } from "@/sessions/view/testing";
import { session } from "../../../../bench/transcript/session";

let root: Root | null = null;

function show(transcript: Transcript) {
  root ??= createRoot(document.getElementById("root")!);
  flushSync(() =>
    root!.render(
      <SessionConversationView
        node="local"
        identifier="bench"
        transcript={transcript}
        endReason={null}
        running
        canContinue={false}
        abilities={allAbilities}
        agentName="Codex"
        workspace="/home/u/p"
        filesOpen={false}
        onOpenFiles={() => undefined}
        onCloseFiles={() => undefined}
      />,
    ),
  );
  // Style and layout are part of what the user waits for.
  void document.body.offsetHeight;
}

function fold(transcript: Transcript, events: readonly { kind: string; text: string; sequence: number }[]) {
  for (const event of events) transcript = reduceSessionEvent(transcript, event.kind, event.text, event.sequence);
  return transcript;
}

const frame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));

async function firstRender(count: number) {
  const transcript = fold(emptyTranscript, session(count));
  const start = performance.now();
  show(transcript);
  return { ms: performance.now() - start, items: transcript.items.length, transcript };
}

async function streamedChunks(count: number) {
  let { transcript } = await firstRender(100_000);
  await frame();
  const times: number[] = [];
  for (let index = 0; index < count; index += 1) {
    const chunk = { type: "update", update: { sessionUpdate: "agent_message_chunk", messageId: "live", content: { type: "text", text: `word ${index} ` } } };
    transcript = reduceSessionEvent(transcript, "agent-update", JSON.stringify(chunk), transcript.sequence + 1);
    const start = performance.now();
    show(transcript);
    times.push(performance.now() - start);
    await frame();
  }
  times.sort((a, b) => a - b);
  return { median: times[Math.floor(times.length / 2)]!, max: times.at(-1)!, items: transcript.items.length };
}

/** 20 rewritten files in one transcript: the longest task of the page while their diffs are worked out. */
async function diffsOffThread(files: number, lines: number, watchMs: number) {
  const numbered = (word: string, file: number) => Array.from({ length: lines }, (_, line) => `${word} ${file} ${line}`).join("\n");
  const events = Array.from({ length: files }, (_, file) => ({
    kind: "agent-update",
    text: JSON.stringify({
      type: "update",
      update: { sessionUpdate: "tool_call", toolCallId: `w${file}`, title: `Rewrite f${file}.txt`, kind: "edit", status: "completed", content: [{ type: "diff", path: `/home/u/p/f${file}.txt`, oldText: numbered("old", file), newText: numbered("new", file) }] },
    }),
    sequence: file + 1,
  }));
  const transcript = fold(emptyTranscript, events);
  show(transcript);
  await frame();
  // A card asks for its diff once opened: the reader opens every one, as one reading the changes would.
  for (const toggle of document.querySelectorAll<HTMLButtonElement>('button[aria-expanded="false"]')) toggle.click();
  await frame();
  // From here the page only waits for the diffs; its longest task is what the user would feel.
  const longest = { ms: 0 };
  const observer = new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) longest.ms = Math.max(longest.ms, entry.duration);
  });
  observer.observe({ type: "longtask", buffered: false });
  const start = performance.now();
  // A diff is done when the runner knows its hunks, or knows that it gave up.
  const entries = transcript.items.flatMap((item) => (item.kind === "tool" ? item.content.filter((entry) => entry.type === "diff") : []));
  const finished = () => entries.map((entry) => diffRunner().known(diffTexts(entry)!)).filter((hunks) => hunks !== undefined);
  while (performance.now() - start < watchMs && finished().length < files) await frame();
  const done = finished();
  const counted = done.length;
  const gaveUp = done.filter((hunks) => hunks === null).length;
  const watchedMs = performance.now() - start;
  await frame();
  observer.disconnect();
  return { longestTaskMs: longest.ms, watchedMs, counted, gaveUp, worker: typeof Worker === "function" };
}

Object.assign(window, { bench: { firstRender: async (count: number) => { const { ms, items } = await firstRender(count); return { ms, items }; }, streamedChunks, diffsOffThread } });
document.title = "ready";
