// Folding tool calls and their updates into "tool" items, to-do writers into the plan,
// and the output of the commands a tool ran into its terminal.
import { decodeBlobReference } from "./blob";
import { decodeLocations, decodeToolContent, diffEntries, firstTextLine, textsOf } from "./content";
import { asArray, asFields, asFinite, asText, commandOf, has, type Fields } from "./decode";
import { ownToolKey } from "./ownTools";
import { appendItem, findTool, hasDetailedRecord, itemAt, removeItems, replaceItemAt, withFields } from "./state";
import type { PlanEntry, ToolCallItem, ToolContent, ToolStatus, ToolTerminal, Transcript } from "./types";

/** Terminal output keeps its last characters only, whatever the agent streams. */
export const terminalOutputLimit = 65_536;

const statuses: readonly ToolStatus[] = ["pending", "in_progress", "completed", "failed", "cancelled"];

const detailedRecord = /^tool_call:(.+):[^:]*:\d+$/;

const subagentPattern = /Started sub-agent \\*"[^"]*\\*" \(id ([0-9a-f]{16})\)/;

function todoEntries(rawInput: unknown): PlanEntry[] | null {
  const todos = asFields(rawInput).todos;
  if (!Array.isArray(todos)) return null;
  return todos.map((element: unknown) => {
    const fields = asFields(element);
    return { content: asText(fields.content), status: asText(fields.status) };
  });
}

function isTodoList(rawInput: unknown): boolean {
  const todos = asFields(rawInput).todos;
  return (
    Array.isArray(todos) &&
    todos.length > 0 &&
    todos.every((element: unknown) => typeof asFields(element).content === "string")
  );
}

function rememberTodoTool(transcript: Transcript, id: string): Transcript {
  return transcript.todoTools.includes(id) ? transcript : withFields(transcript, { todoTools: [...transcript.todoTools, id] });
}

/** A to-do list written by a tool becomes the plan, until the agent sends real plans. */
function todosToPlan(transcript: Transcript, id: string, rawInput: unknown): Transcript {
  const remembered = rememberTodoTool(transcript, id);
  const entries = todoEntries(rawInput);
  if (entries === null) return remembered;
  const next = removeItems(remembered, (item) => item.kind === "plan");
  return entries.length === 0 ? next : appendItem(next, { kind: "plan", entries, source: "todos" });
}

function keepLast(text: string): string {
  return text.length > terminalOutputLimit ? text.slice(text.length - terminalOutputLimit) : text;
}

export function newTerminal(): ToolTerminal {
  return {
    terminalId: "",
    cwd: "",
    output: "",
    truncated: false,
    outputBlob: null,
    exited: false,
    exitCode: null,
    signal: "",
  };
}

function mergeTerminal(existing: ToolTerminal | null, meta: Fields, content: readonly ToolContent[]): ToolTerminal | null {
  const entry = content.find((element) => element.type === "terminal");
  const keys = ["terminal_info", "terminal_output", "terminal_output_delta", "terminal_exit"] as const;
  if (!keys.some((key) => has(meta, key)) && entry === undefined) return existing;
  const terminal = { ...(existing ?? newTerminal()) };
  const parts = keys.map((key) => asFields(meta[key]));
  const [info, output, delta, exit] = parts as [Fields, Fields, Fields, Fields];
  const id = parts.map((part) => asText(part.terminal_id)).find((text) => text !== "");
  terminal.terminalId = id ?? (entry?.type === "terminal" && entry.terminalId !== "" ? entry.terminalId : terminal.terminalId);
  if (has(info, "cwd")) terminal.cwd = asText(info.cwd);
  if (has(meta, "terminal_output")) {
    const blob = decodeBlobReference(output.data);
    const text = blob === null ? asText(output.data) : blob.preview;
    terminal.output = keepLast(text);
    terminal.outputBlob = blob;
    terminal.truncated = blob !== null || text.length > terminalOutputLimit;
  }
  if (has(meta, "terminal_output_delta")) {
    const blob = decodeBlobReference(delta.data);
    const joined = terminal.output + (blob === null ? asText(delta.data) : blob.preview);
    terminal.output = keepLast(joined);
    terminal.truncated ||= joined.length > terminalOutputLimit;
  }
  if (has(meta, "terminal_exit")) {
    terminal.exited = true;
    terminal.exitCode = asFinite(exit.exit_code);
    terminal.signal = asText(exit.signal);
  }
  return terminal;
}

/** The id of a sub-agent session that the call reports having started, or the empty text. */
function findSubagent(rawOutput: unknown, content: readonly ToolContent[]): string {
  const output = asFields(rawOutput);
  const texts: unknown[] = [
    rawOutput,
    output.output,
    ...asArray(output.content).map((element) => asFields(element).text),
    ...asArray(asFields(output.result).content).map((element) => asFields(element).text),
    ...textsOf(content),
  ];
  if (typeof rawOutput === "object" && rawOutput !== null) texts.push(JSON.stringify(rawOutput));
  for (const text of texts) {
    if (typeof text !== "string") continue;
    const match = subagentPattern.exec(text);
    if (match) return match[1] ?? "";
  }
  return "";
}

/** Folds a "tool_call" or "tool_call_update" into the transcript. */
export function mergeToolCall(start: Transcript, update: Fields): Transcript {
  const id = asText(update.toolCallId);
  let transcript = start;
  let index = findTool(transcript, id);
  if (index < 0 && hasDetailedRecord(transcript, id)) return transcript;
  const superseded = detailedRecord.exec(id)?.[1];
  if (superseded !== undefined) {
    const placeholder = itemAt(transcript, findTool(transcript, superseded));
    if (placeholder?.kind === "tool" && placeholder.title.startsWith("tool_call: ")) {
      transcript = removeItems(transcript, (item) => item === placeholder);
      index = findTool(transcript, id);
    }
  }

  const found = itemAt(transcript, index);
  const existing = found?.kind === "tool" ? found : null;
  const meta = asFields(update._meta);
  const rawInput = has(update, "rawInput") ? (update.rawInput ?? null) : (existing?.rawInput ?? null);
  if (existing === null && !has(update, "title")) {
    return transcript.todoTools.includes(id) && !transcript.planUpdates
      ? todosToPlan(transcript, id, rawInput)
      : transcript;
  }

  const claudeCode = asFields(meta.claudeCode);
  const name = has(update, "name")
    ? asText(update.name)
    : existing !== null && existing.name !== ""
      ? existing.name
      : asText(claudeCode.toolName);
  const title = has(update, "title") ? asText(update.title) : (existing?.title ?? "");

  if (
    existing === null &&
    (transcript.todoTools.includes(id) ||
      name.toLowerCase() === "todowrite" ||
      title.toLowerCase() === "todowrite" ||
      isTodoList(rawInput))
  ) {
    return transcript.planUpdates ? rememberTodoTool(transcript, id) : todosToPlan(transcript, id, rawInput);
  }

  const content = has(update, "content") ? decodeToolContent(update.content) : (existing?.content ?? []);
  const locations = has(update, "locations") ? decodeLocations(update.locations) : (existing?.locations ?? []);
  const rawOutput = has(update, "rawOutput") ? (update.rawOutput ?? null) : (existing?.rawOutput ?? null);
  const status = statuses.find((known) => known === update.status) ?? existing?.status ?? "pending";
  const toolKind = has(update, "kind") ? asText(update.kind) : (existing?.toolKind ?? "");
  const path = diffEntries(content)[0]?.path || locations[0]?.path || existing?.path || "";
  const command = commandOf(rawInput) || existing?.command || "";
  const detail =
    (toolKind === "execute" && command !== "" ? command : "") ||
    path ||
    firstTextLine(content) ||
    existing?.detail ||
    command;

  const item: Omit<ToolCallItem, "key"> = {
    kind: "tool",
    id,
    name,
    title: title || existing?.title || "Tool",
    toolKind,
    status,
    locations,
    rawInput,
    rawOutput,
    content,
    terminal: mergeTerminal(existing?.terminal ?? null, meta, content),
    parentToolCallId: asText(claudeCode.parentToolUseId) || existing?.parentToolCallId || "",
    tesselynTool: ownToolKey(name) || ownToolKey(title) || existing?.tesselynTool || "",
    detail,
    path,
    command,
    // Output that did not change cannot name a new sub-agent; large outputs are not searched again.
    subagent:
      (has(update, "rawOutput") || has(update, "content") ? findSubagent(rawOutput, content) : "") ||
      existing?.subagent ||
      "",
  };
  return index < 0 ? appendItem(transcript, item) : replaceItemAt(transcript, index, item);
}

