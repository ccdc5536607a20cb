// The class of a tool call, which decides its icon.
import type { ToolCallItem } from "./types";

export type ToolClass =
  | "subagent"
  | "tesselyn"
  | "read"
  | "edit"
  | "delete"
  | "move"
  | "search"
  | "execute"
  | "think"
  | "fetch"
  | "switch_mode"
  | "other";

const agentKinds: ReadonlySet<string> = new Set(["read", "edit", "delete", "move", "search", "execute", "think", "fetch", "switch_mode"]);

// Tried in order; the first group with a word in the tool's name decides.
const wordGroups: readonly [ToolClass, readonly string[]][] = [
  ["subagent", ["task", "agent", "delegate", "delegate_task"]],
  ["execute", ["bash", "shell", "exec", "exec_command", "terminal", "command"]],
  ["edit", ["write", "edit", "multiedit", "patch", "apply_patch", "replace"]],
  ["search", ["grep", "glob", "search", "find", "list", "ls"]],
  ["read", ["read", "view", "cat"]],
  ["fetch", ["fetch", "webfetch", "websearch", "web", "http", "url"]],
];

/** A word bounded by the ends of the text or by anything that is not a letter a to z. */
function hasWord(text: string, word: string): boolean {
  for (let at = text.indexOf(word); at >= 0; at = text.indexOf(word, at + 1)) {
    const before = text[at - 1];
    const after = text[at + word.length];
    const letter = (character: string | undefined) => character !== undefined && character >= "a" && character <= "z";
    if (!letter(before) && !letter(after)) return true;
  }
  return false;
}

export function classifyToolCall(item: Pick<ToolCallItem, "tesselynTool" | "name" | "title" | "toolKind">): ToolClass {
  if (item.tesselynTool.includes("subagent")) return "subagent";
  if (item.tesselynTool !== "") return "tesselyn";
  if (item.name === "Agent" || item.name === "Task") return "subagent";
  if (agentKinds.has(item.toolKind)) return item.toolKind as ToolClass;
  const text = (item.name || item.title).toLowerCase();
  return wordGroups.find(([, words]) => words.some((word) => hasWord(text, word)))?.[0] ?? "other";
}
