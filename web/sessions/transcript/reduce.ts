// The pure reducer: one session event in, the next transcript out (or the very same value
// when the event changes nothing, so that views need not render again).
import { decodeBlobReference } from "./blob";
import { decodeContentBlocks } from "./content";
import { asFields, asText, has, type Fields } from "./decode";
import { orderedGet, orderedPut, orderedRemove } from "./orderedById";
import { addElicitation, addPermission, cancelOpenRequests, resolveElicitation, resolvePermission } from "./requests";
import { decodeAgentInfo, decodeCapabilities, decodeConfigOptions, decodeModels, decodeModes } from "./sessionFacts";
import { emptiedLists, type PlainFacts } from "./sessionRecord";
import { applySessionUpdate } from "./sessionUpdate";
import {
  appendItem,
  cancelRunningTools,
  findLastItem,
  itemAt,
  itemCount,
  replaceItemAt,
  sessionLists,
  withFields,
  withSession,
  withSessionLists,
} from "./state";
import type { ContentBlock, Transcript, TranscriptItem } from "./types";

const transcriptKinds: ReadonlySet<string> = new Set([
  "agent-update",
  "permission",
  "permission-resolved",
  "elicitation",
  "elicitation-resolved",
  "exited",
  "notice",
]);

export function isTranscriptEventKind(kind: string): boolean {
  return transcriptKinds.has(kind);
}

function deliverPrompt(transcript: Transcript, payload: Fields): Transcript {
  const id = asText(payload.id);
  const by = asText(payload.by);
  const reference = decodeBlobReference(payload.text);
  const text = reference === null ? asText(payload.text) : reference.preview;
  const leading: ContentBlock[] = reference === null ? [] : [{ type: "text", text: reference }];
  const blocks = [...leading, ...decodeContentBlocks(payload.blocks)];
  if (payload.queued === true) {
    return withSessionLists(transcript, { queued: orderedPut(sessionLists(transcript).queued, id, { id, text, by, blocks }) });
  }
  const next = appendItem(transcript, { kind: "user", text, by, blocks, messageId: "", source: "prompt" });
  return withFields(next, { working: true });
}

function dequeue(transcript: Transcript, payload: Fields): Transcript {
  const id = asText(payload.id);
  const { queued } = sessionLists(transcript);
  const entry = orderedGet(queued, id);
  let next = withSessionLists(transcript, { queued: orderedRemove(queued, id) });
  if (payload.cancelled === true) return next;
  if (entry !== undefined) {
    next = appendItem(next, {
      kind: "user",
      text: entry.text,
      by: entry.by,
      blocks: entry.blocks,
      messageId: "",
      source: "prompt",
    });
  }
  return withFields(next, { working: true });
}

function failTurn(transcript: Transcript, payload: Fields): Transcript {
  const next = appendItem(cancelRunningTools(transcript), { kind: "error", message: asText(payload.message) });
  return withFields(next, { working: false });
}

function setSessionFacts(transcript: Transcript, payload: Fields): Transcript {
  const facts: { -readonly [K in keyof PlainFacts]?: PlainFacts[K] } = {};
  if (has(payload, "agentInfo")) facts.agentInfo = decodeAgentInfo(payload.agentInfo);
  if (has(payload, "agentCapabilities")) facts.capabilities = decodeCapabilities(payload.agentCapabilities);
  if (has(payload, "modes")) {
    const modes = asFields(payload.modes);
    facts.modes = decodeModes(modes.availableModes);
    facts.currentModeId = asText(modes.currentModeId);
  }
  if (has(payload, "configOptions")) facts.configOptions = decodeConfigOptions(payload.configOptions);
  if (has(payload, "models")) {
    const models = asFields(payload.models);
    facts.models = decodeModels(models.availableModels);
    facts.currentModelId = asText(models.currentModelId);
  }
  const next = withSession(transcript, facts);
  const startupInfo = asText(asFields(asFields(asFields(payload.sessionMeta).piAcp)).startupInfo);
  return startupInfo === "" ? next : withFields(next, { prelude: startupInfo });
}

const messageKinds: ReadonlySet<string> = new Set(["user", "agent", "thought", "tool"]);

function markReplay(transcript: Transcript, payload: Fields): Transcript {
  if (payload.phase === "start") {
    const hidden = payload.duplicate === true || findLastItem(transcript, (item) => messageKinds.has(item.kind)) >= 0;
    return withFields(appendItem(transcript, { kind: "replay", phase: "start", hidden }), { replay: { hidden } });
  }
  if (payload.phase === "end") {
    const hidden = transcript.replay?.hidden ?? false;
    return withFields(appendItem(transcript, { kind: "replay", phase: "end", hidden }), { replay: null });
  }
  return transcript;
}

// "Error: 429 {json}" as an agent's whole answer is a failed request, not a message.
const errorAnswer = /^Error: (\d{3})(?!\d) ?([\s\S]*)$/;

function errorMessage(text: string): string | null {
  const match = errorAnswer.exec(text.trim());
  if (match === null) return null;
  const [, status, rest = ""] = match;
  let detail = rest;
  try {
    const message = asFields(asFields(JSON.parse(rest)).error).message;
    if (typeof message === "string") detail = message;
  } catch {
    // The rest is not JSON: it is shown as it came.
  }
  return `${status}: ${detail}`.trim();
}

function endTurn(transcript: Transcript, payload: Fields): Transcript {
  let next = cancelRunningTools(transcript);
  const start = findLastItem(next, (item) => item.kind === "user" || item.kind === "turn") + 1;
  const answers: number[] = [];
  for (let index = start; index < itemCount(next); index += 1) {
    if (itemAt(next, index)?.kind === "agent") answers.push(index);
  }
  if (answers.length === 1) {
    const index = answers[0] as number;
    const answer = itemAt(next, index) as Extract<TranscriptItem, { kind: "agent" }>;
    const message = errorMessage(answer.text);
    if (message !== null) next = replaceItemAt(next, index, { kind: "error", message });
  }
  next = appendItem(next, { kind: "turn", stopReason: asText(payload.stopReason) });
  return withFields(next, { working: false });
}

function exit(transcript: Transcript, payload: Fields): Transcript {
  const reason = asText(payload.reason) || "the session ended";
  const cancelled = cancelOpenRequests(cancelRunningTools(transcript), reason);
  const next = withSessionLists(withSession(cancelled, { compacting: false }), emptiedLists(sessionLists(cancelled)));
  return withFields(next, { working: false, replay: null });
}

function applyAgentUpdate(transcript: Transcript, payload: Fields): Transcript {
  switch (payload.type) {
    case "prompt":
      return deliverPrompt(transcript, payload);
    case "dequeued":
      return dequeue(transcript, payload);
    case "turn":
      return endTurn(transcript, payload);
    case "error":
      return failTurn(transcript, payload);
    case "session":
      return setSessionFacts(transcript, payload);
    case "replay":
      return markReplay(transcript, payload);
    case "update":
      return applySessionUpdate(transcript, asFields(payload.update));
    default:
      return transcript;
  }
}

function applyEvent(transcript: Transcript, kind: string, payload: Fields): Transcript {
  switch (kind) {
    case "permission":
      return addPermission(transcript, payload);
    case "permission-resolved":
      return resolvePermission(transcript, payload);
    case "elicitation":
      return addElicitation(transcript, payload);
    case "elicitation-resolved":
      return resolveElicitation(transcript, payload);
    case "exited":
      return exit(transcript, payload);
    default:
      return applyAgentUpdate(transcript, payload);
  }
}

const noticePrefix = "tesselyn: ";

/**
 * Folds one session event. `text` is the event's data decoded as UTF-8; `sequence` is its
 * number in the session's history (0 when it carries none). Never throws.
 */
export function reduceSessionEvent(transcript: Transcript, kind: string, text: string, sequence: number): Transcript {
  if (!isTranscriptEventKind(kind)) return transcript;
  if (sequence > 0 && sequence <= transcript.sequence) return transcript;
  let next: Transcript;
  if (kind === "notice") {
    if (typeof text !== "string") return transcript;
    const body = text.startsWith(noticePrefix) ? text.slice(noticePrefix.length) : text;
    next = appendItem(transcript, { kind: "notice", severity: "info", title: "", text: body });
  } else {
    let payload: unknown;
    try {
      payload = JSON.parse(text);
    } catch {
      return transcript;
    }
    next = applyEvent(transcript, kind, asFields(payload));
  }
  return next !== transcript && sequence > 0 ? withFields(next, { sequence }) : next;
}
