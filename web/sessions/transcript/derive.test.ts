import { describe, expect, it } from "vitest";
import { diffHunks, lineCounts, parseUnifiedPatch } from "./diffs";
import { filesTouched } from "./filesTouched";
import { ownToolDisplayTitle, ownToolKey } from "./ownTools";
import { emptyTranscript } from "./state";
import { cleanTerminalText } from "./terminalText";
import { classifyToolCall } from "./toolClass";
import { rawValueText, toolOutputText } from "./toolOutput";
import { newTerminal } from "./toolCall";
import type { ToolCallItem, ToolContent, TranscriptItem } from "./types";

function toolItem(fields: Partial<ToolCallItem>): ToolCallItem {
  return {
    kind: "tool", key: "0", id: "t", name: "", title: "Tool", toolKind: "", status: "completed", locations: [],
    rawInput: null, rawOutput: null, content: [], terminal: null, parentToolCallId: "", tesselynTool: "",
    detail: "", path: "", command: "", subagent: "",
    ...fields,
  };
}

const text = (value: string): ToolContent => ({ type: "content", block: { type: "text", text: value } });
const blob = { tesselynBlob: "b", bytes: 4096, preview: "head" };

describe("classifyToolCall", () => {
  it.each([
    [{ name: "read_file" }, "read"],
    [{ name: "Bash" }, "execute"],
    [{ name: "WebFetch" }, "fetch"],
    [{ name: "mcp__github__list_issues" }, "search"],
    [{ name: "Agent", toolKind: "read" }, "subagent"],
    [{ name: "Task" }, "subagent"],
    [{ tesselynTool: "start_subagent", toolKind: "execute" }, "subagent"],
    [{ tesselynTool: "share_port", name: "Agent" }, "tesselyn"],
    [{ name: "Bash", toolKind: "switch_mode" }, "switch_mode"],
    [{ name: "Bash", toolKind: "other" }, "execute"],
    [{ name: "", title: "Apply_Patch to a.ts" }, "edit"],
    [{ name: "reader" }, "other"],
    [{ name: "delegate_task" }, "subagent"],
    [{ name: "run exec_command now" }, "execute"],
    [{ name: "catalogue" }, "other"],
    [{ name: "cat2" }, "read"],
    [{ name: "spreadsheet" }, "other"],
  ] as const)("%j is %s", (fields, expected) => {
    expect(classifyToolCall(toolItem(fields))).toBe(expected);
  });
});

describe("own tools", () => {
  it.each([
    ["mcp__tesselyn__share_port", "share_port"],
    ["  mcp.tesselyn.background_logs  ", "background_logs"],
    ["mcp:tesselyn:tesselyn__call_tool", "call_tool"],
    ["tesselyn__subagents", "subagents"],
    ["tesselyn/read_subagent: args", "read_subagent"],
    ["tesselyn-end_subagent, more", "end_subagent"],
    ["tool_call: toolu_01: mcp__tesselyn__stop_background", "stop_background"],
    ["mcp__tesselyn__Share", ""],
    ["mcp__tesselyn__share-port", ""],
    ["tesselyn", ""],
    ["mcp__github__share_port", ""],
  ])("%j gives %j", (name, key) => {
    expect(ownToolKey(name)).toBe(key);
  });

  it.each([
    [{ title: "Read", tesselynTool: "" }, "Read"],
    [{ title: "x", tesselynTool: "share_port" }, "Tesselyn · Share a port"],
    [{ title: "x", tesselynTool: "new_thing_here" }, "Tesselyn · new thing here"],
    [{ title: "x", tesselynTool: "constructor" }, "Tesselyn · constructor"],
  ])("%j is shown as %j", (item, title) => {
    expect(ownToolDisplayTitle(item)).toBe(title);
  });
});

describe("cleanTerminalText", () => {
  it.each([
    ["colour and reset", "\u001b[32mok\u001b[0m", "ok"],
    ["progress redrawn with carriage returns", "10%\r50%\r100%", "100%"],
    ["a trailing carriage return keeps the line", "abc\r", "abc"],
    ["CR LF becomes LF and empty lines stay", "a\r\n\r\nb", "a\n\nb"],
    ["a title set with a bell", "\u001b]0;my title\u0007done", "done"],
    ["a link closed by a string terminator", "\u001b]8;;https://x.test\u001b\\link\u001b]8;;\u001b\\", "link"],
    ["private modes, cursor moves and erasing", "\u001b[?25l\u001b[2K\u001b[1;1Hx\u001b[?25h\u001b[>4;2m", "x"],
    ["single-character introducer", "\u009b31mred\u009b0m", "red"],
    ["two-character escapes, but not those outside their range", "\u001bMa\u001b7b\u001b=c\u001b\\", "a\u001b7b\u001b=c"],
    ["an unterminated operating-system command leaves its text", "\u001b]0;title", "0;title"],
  ])("%s", (_, input, output) => {
    expect(cleanTerminalText(input)).toBe(output);
  });
});

describe("toolOutputText", () => {
  const terminal = (output: string, withBlob = false) => ({ ...newTerminal(), output, outputBlob: withBlob ? blob : null });
  it.each([
    ["terminal output first", { terminal: terminal("out"), content: [text("c")], rawOutput: "r" }, "out"],
    ["an empty terminal held as a blob still wins", { terminal: terminal("", true), content: [text("c")] }, ""],
    ["an empty terminal falls through", { terminal: terminal(""), content: [text("a"), text("b")] }, "a\nb"],
    ["a single fenced block is unwrapped", { content: [text("  ```ts\nconst a = 1;\n```  "), text("```\nx```")] }, "const a = 1;\nx"],
    ["two fenced blocks stay as they are", { content: [text("```\na\n```\n```\nb\n```")] }, "```\na\n```\n```\nb\n```"],
    ["raw text output", { rawOutput: "plain" }, "plain"],
    ["a raw blob shows its preview", { rawOutput: blob }, "head"],
    ["anything else is empty", { rawOutput: { a: 1 } }, ""],
  ] as const)("%s", (_, fields, expected) => {
    expect(toolOutputText(toolItem(fields as Partial<ToolCallItem>))).toBe(expected);
  });

  it("writes raw values as indented JSON with blobs shortened", () => {
    expect(rawValueText({ file: blob, n: [1] })).toBe('{\n  "file": "head… (4096 bytes)",\n  "n": [\n    1\n  ]\n}');
    const circular: Record<string, unknown> = {};
    circular.self = circular;
    expect(rawValueText(circular)).toBe("[object Object]");
    expect(rawValueText(undefined)).toBe("undefined");
    expect(rawValueText(10n)).toBe("10");
  });
});

describe("diffs", () => {
  const lines = (count: number) => Array.from({ length: count }, (_, index) => `line ${index}`).join("\n");

  it("diffs a changed file with three lines of context", () => {
    const oldText = ["1", "2", "3", "4", "5", "6", "7", "8", "9"].join("\n");
    const hunks = diffHunks({ oldText, newText: oldText.replace("5", "five") });
    expect(hunks).toEqual([
      {
        oldStart: 2, oldLines: 7, newStart: 2, newLines: 7,
        lines: [
          { marker: " ", text: "2" }, { marker: " ", text: "3" }, { marker: " ", text: "4" },
          { marker: "-", text: "5" }, { marker: "+", text: "five" },
          { marker: " ", text: "6" }, { marker: " ", text: "7" }, { marker: " ", text: "8" },
        ],
      },
    ]);
    expect(lineCounts(hunks ?? [])).toEqual({ added: 1, removed: 1 });
  });

  it.each([
    ["a new file counts every line as added", { oldText: null, newText: "a\nb" }, { added: 2, removed: 0 }],
    ["an edit of just under 20,000 lines is shown", { oldText: "", newText: lines(19_999) }, { added: 19_999, removed: 0 }],
    ["equal texts have no hunks", { oldText: "same\n", newText: "same\n" }, { added: 0, removed: 0 }],
    ["a missing final line feed adds no marker line", { oldText: "a", newText: "b" }, { added: 1, removed: 1 }],
  ] as const)("%s", (_, entry, counts) => {
    const hunks = diffHunks(entry) ?? [];
    expect(lineCounts(hunks)).toEqual(counts);
    expect(hunks.flatMap((hunk) => hunk.lines).every((line) => "+- ".includes(line.marker))).toBe(true);
  });

  it.each([
    ["the new side is a blob", { oldText: "a", newText: blob }],
    ["the old side is a blob", { oldText: blob, newText: "a" }],
    ["the edit is longer than 20,000 lines", { oldText: null, newText: lines(20_001) }],
  ] as const)("there is no diff when %s", (_, entry) => {
    expect(diffHunks(entry)).toBeNull();
  });

  it("reads the files of a unified patch", () => {
    const patch = [
      "diff --git a/src/x.ts b/src/x.ts",
      "--- a/src/x.ts",
      "+++ b/src/x.ts",
      "@@ -1,2 +1,2 @@",
      " keep",
      "-old",
      "+new",
      "\\ No newline at end of file",
      "--- a/gone.txt",
      "+++ /dev/null",
      "@@ -1 +0,0 @@",
      "-bye",
    ].join("\n");
    expect(parseUnifiedPatch(patch)).toEqual([
      {
        path: "src/x.ts",
        hunks: [{ oldStart: 1, oldLines: 2, newStart: 1, newLines: 2, lines: [{ marker: " ", text: "keep" }, { marker: "-", text: "old" }, { marker: "+", text: "new" }] }],
      },
      { path: "/dev/null", hunks: [{ oldStart: 1, oldLines: 1, newStart: 1, newLines: 0, lines: [{ marker: "-", text: "bye" }] }] },
    ]);
  });

  it("gives no files for a patch that does not parse", () => {
    expect(parseUnifiedPatch("--- a/x\n+++ b/x\n@@ -1,5 +1,5 @@\n-only one line")).toEqual([]);
  });
});

describe("filesTouched", () => {
  it("counts reads and edits per path, most recently touched first", () => {
    const items: TranscriptItem[] = [
      toolItem({ id: "r1", toolKind: "read", locations: [{ path: "/a", line: 1 }, { path: "", line: null }] }),
      toolItem({ id: "e1", toolKind: "edit", content: [{ type: "diff", path: "/b", oldText: "x", newText: "y" }], locations: [{ path: "/ignored", line: null }] }),
      toolItem({ id: "x1", toolKind: "execute", locations: [{ path: "/a", line: null }] }),
      toolItem({ id: "m1", toolKind: "move", locations: [{ path: "/c", line: null }] }),
      toolItem({ id: "r2", toolKind: "search", locations: [{ path: "/a", line: 4 }] }),
      toolItem({ id: "d1", toolKind: "delete", locations: [{ path: "/b", line: null }] }),
      { kind: "agent", key: "9", text: "/a", blocks: [], messageId: "" },
    ];
    expect(filesTouched({ ...emptyTranscript, items })).toEqual([
      { path: "/b", reads: 0, edits: 2, lastToolCallId: "d1" },
      { path: "/a", reads: 2, edits: 0, lastToolCallId: "r2" },
      { path: "/c", reads: 0, edits: 1, lastToolCallId: "m1" },
    ]);
  });
});
