// Permission and input requests of the agent, and their answers.
import { decodeLocations, decodeToolContent, diffEntries, firstTextLine } from "./content";
import { asArray, asFields, asText, commandOf, has, type Fields } from "./decode";
import { decodeElicitationFields } from "./elicitation";
import { ownToolDisplayTitle } from "./ownTools";
import { orderedPut, orderedRemove } from "./orderedById";
import { appendItem, changeRequestItems, findTool, itemAt, mapItems, sessionLists, withSessionLists } from "./state";
import type { ToolContent, Transcript, TranscriptItem } from "./types";

interface AdapterFacts {
  patch: string;
  path: string;
  command: string;
  content: readonly ToolContent[];
}

/** One adapter sends its questions as a message: a patch, a command, or plain text. */
function readAdapterMessage(toolCallId: string, title: string, rawInput: Fields, content: readonly ToolContent[]): AdapterFacts {
  const facts: AdapterFacts = { patch: "", path: "", command: "", content };
  const message = asText(rawInput.message);
  if (!toolCallId.startsWith("pi-ui-") || message === "") return facts;
  if (message.startsWith("--- ")) {
    const target = message.split("\n").find((line) => line.startsWith("+++ b/"));
    return { ...facts, patch: message, path: target === undefined ? "" : target.slice("+++ b/".length) };
  }
  if (title.startsWith("Run `")) return { ...facts, command: message };
  return { ...facts, content: [...content, { type: "content", block: { type: "text", text: message } }] };
}

export function addPermission(transcript: Transcript, payload: Fields): Transcript {
  const request = asText(payload.request);
  const toolCall = asFields(payload.toolCall);
  const toolCallId = asText(toolCall.toolCallId);
  const rawInput = has(toolCall, "rawInput") ? (toolCall.rawInput ?? null) : null;
  const input = asFields(rawInput);
  const title = asText(toolCall.title, "The agent asks to continue");
  const locations = decodeLocations(toolCall.locations);
  const found = itemAt(transcript, findTool(transcript, toolCallId));
  const tool = found?.kind === "tool" ? found : undefined;
  const adapter = readAdapterMessage(toolCallId, title, input, decodeToolContent(toolCall.content));
  const content = adapter.content;
  const diffs = diffEntries(content);
  const command = adapter.command || commandOf(rawInput) || tool?.command || "";
  const path =
    diffs[0]?.path ||
    locations[0]?.path ||
    asText(input.filepath) ||
    asText(input.file_path) ||
    asText(input.fileName) ||
    adapter.path;
  const parentDir = asText(input.parentDir);
  const shownTitle =
    tool !== undefined && tool.tesselynTool !== ""
      ? ownToolDisplayTitle(tool)
      : parentDir !== "" && parentDir === title
        ? `Outside the project: ${parentDir}`
        : title;
  const next = appendItem(transcript, {
    kind: "permission",
    request,
    title: shownTitle,
    toolCallId,
    detail: path || command || firstTextLine(content) || tool?.path || tool?.command || "",
    diffs,
    patch: adapter.patch || asText(input.diff),
    command,
    plan: asText(input.plan),
    content,
    rawInput,
    options: asArray(payload.options).map((element) => {
      const option = asFields(element);
      return { optionId: asText(option.optionId), name: asText(option.name), kind: asText(option.kind) };
    }),
    resolved: null,
  });
  // A request asked again is the newest one: it moves to the end.
  return withSessionLists(next, { pendingPermissions: orderedPut(sessionLists(next).pendingPermissions, request, request) });
}

export function resolvePermission(transcript: Transcript, payload: Fields): Transcript {
  const request = asText(payload.request);
  const resolved = { option: asText(payload.option), by: asText(payload.by), cancelled: payload.cancelled === true };
  const next = changeRequestItems(transcript, "permission", request, (item) => ({ ...item, resolved }) as TranscriptItem);
  return withSessionLists(next, { pendingPermissions: orderedRemove(sessionLists(next).pendingPermissions, request) });
}

export function addElicitation(transcript: Transcript, payload: Fields): Transcript {
  const request = asText(payload.request);
  const next = appendItem(transcript, {
    kind: "elicitation",
    request,
    message: asText(payload.message),
    mode: asText(payload.mode, "form"),
    fields: decodeElicitationFields(payload.requestedSchema),
    url: asText(payload.url),
    resolved: null,
  });
  return withSessionLists(next, { pendingElicitations: orderedPut(sessionLists(next).pendingElicitations, request, request) });
}

export function resolveElicitation(transcript: Transcript, payload: Fields): Transcript {
  const request = asText(payload.request);
  const cancelled = payload.cancelled === true;
  const resolved = {
    action: asText(payload.action, cancelled ? "cancel" : ""),
    content: has(payload, "content") && payload.content !== null ? asFields(payload.content) : null,
    by: asText(payload.by),
    cancelled,
  };
  const next = changeRequestItems(transcript, "elicitation", request, (item) => ({ ...item, resolved }) as TranscriptItem);
  return withSessionLists(next, { pendingElicitations: orderedRemove(sessionLists(next).pendingElicitations, request) });
}

/** On exit every open request counts as cancelled by the reason the session ended. */
export function cancelOpenRequests(transcript: Transcript, by: string): Transcript {
  return mapItems(transcript, (item) => {
    if (item.kind === "permission" && item.resolved === null) return { ...item, resolved: { option: "", by, cancelled: true } };
    if (item.kind === "elicitation" && item.resolved === null) return { ...item, resolved: { action: "cancel", content: null, by, cancelled: true } };
    return item;
  });
}
