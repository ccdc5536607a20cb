// Streaming message chunks: joining them into user, agent and thought items, and the
// quirks of particular agent adapters that must not show up as messages.
import { displayText } from "./blob";
import { decodeContentBlock } from "./content";
import { asFields, asText, has, type Fields } from "./decode";
import { appendItem, findLastItem, itemAt, itemCount, lastItem, replaceItemAt, withFields } from "./state";
import type { ContentBlock, Transcript, TranscriptItem } from "./types";

type ChunkKind = "user" | "agent" | "thought";

interface Chunk {
  readonly text: string;
  readonly extra: readonly ContentBlock[];
}

function readChunk(update: Fields): Chunk | null {
  const block = decodeContentBlock(update.content);
  if (block === null) return null;
  if (block.type !== "text") return { text: "", extra: [block] };
  return { text: displayText(block.text), extra: typeof block.text === "string" ? [] : [block] };
}

/** The agent repeating a prompt that a client sent, before it has answered anything. */
function isEcho(transcript: Transcript, text: string): boolean {
  if (transcript.replay !== null || text === "") return false;
  const item = itemAt(transcript, findLastItem(transcript, (candidate) => candidate.kind === "user" || candidate.kind === "agent"));
  return item?.kind === "user" && item.source === "prompt" && item.text.includes(text);
}

function findTarget(transcript: Transcript, kind: ChunkKind, messageId: string): number {
  if (messageId === "") {
    const item = lastItem(transcript);
    return item !== undefined && item.kind === kind && item.messageId === "" ? itemCount(transcript) - 1 : -1;
  }
  const isTarget = (item: TranscriptItem) => item.kind === kind && item.messageId === messageId;
  // The search stops at a turn, and for the agent's own messages also at a user message.
  const isBoundary = (item: TranscriptItem) => item.kind === "turn" || (kind !== "user" && item.kind === "user");
  const index = findLastItem(transcript, (item) => isTarget(item) || isBoundary(item));
  const found = itemAt(transcript, index);
  return found !== undefined && isTarget(found) ? index : -1;
}

export function mergeMessageChunk(transcript: Transcript, kind: ChunkKind, update: Fields): Transcript {
  const chunk = readChunk(update);
  if (chunk === null) return transcript;
  if (kind === "user" && isEcho(transcript, chunk.text)) return transcript;
  const messageId = asText(update.messageId);
  const index = findTarget(transcript, kind, messageId);
  if (index >= 0) {
    if (chunk.text === "" && chunk.extra.length === 0) return transcript;
    const target = itemAt(transcript, index) as TranscriptItem;
    if (target.kind === "thought") return replaceItemAt(transcript, index, { ...target, text: target.text + chunk.text });
    if (target.kind !== "user" && target.kind !== "agent") return transcript;
    return replaceItemAt(transcript, index, {
      ...target,
      text: target.text + chunk.text,
      blocks: chunk.extra.length === 0 ? target.blocks : [...target.blocks, ...chunk.extra],
    });
  }
  switch (kind) {
    case "user":
      return appendItem(transcript, {
        kind,
        text: chunk.text,
        by: "",
        blocks: chunk.extra,
        messageId,
        source: transcript.replay !== null ? "replay" : "agent",
      });
    case "agent":
      return appendItem(transcript, { kind, text: chunk.text, blocks: chunk.extra, messageId });
    case "thought":
      return appendItem(transcript, { kind, text: chunk.text, messageId });
  }
}

const infoPathLine = /^Info: (?:\/|~\/|[A-Za-z]:[/\\])[^\n]*\n?$/;

/** Agent chunks pass the adapter rules first; what none of them claims is merged as usual. */
export function mergeAgentChunk(transcript: Transcript, update: Fields): Transcript {
  const block = decodeContentBlock(update.content);
  const text = block?.type === "text" ? displayText(block.text) : "";
  if (transcript.prelude !== "" && text === transcript.prelude) return withFields(transcript, { prelude: "" });
  const notify = asFields(asFields(asFields(update._meta).piAcp).notify);
  if (has(notify, "level")) {
    return appendItem(transcript, { kind: "notice", severity: asText(notify.level, "info"), title: "", text });
  }
  const agentName = transcript.session.agentInfo?.name.toLowerCase() ?? "";
  if (agentName.includes("copilot") && block?.type === "text" && infoPathLine.test(text)) {
    if (lastItem(transcript)?.kind !== "agent") return transcript;
  }
  return mergeMessageChunk(transcript, "agent", update);
}
