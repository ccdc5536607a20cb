import { describe, expect, it } from "vitest";
import { emptyTranscript } from "./state";
import { isTranscriptEventKind, reduceSessionEvent } from "./reduce";
import type { Transcript } from "./types";

type Event = readonly [kind: string, payload: unknown, sequence?: number];

/** Freezes every state on the way, so that any step that mutates its input throws. */
function deepFreeze<T>(value: T): T {
  if (typeof value === "object" && value !== null && !Object.isFrozen(value)) {
    Object.freeze(value);
    for (const inner of Object.values(value)) deepFreeze(inner);
  }
  return value;
}

function fold(events: readonly Event[], start: Transcript = emptyTranscript): Transcript {
  return events.reduce<Transcript>((transcript, [kind, payload, sequence = 0]) => {
    const text = typeof payload === "string" ? payload : JSON.stringify(payload);
    return deepFreeze(reduceSessionEvent(transcript, kind, text, sequence));
  }, deepFreeze(start));
}

const agent = (payload: Record<string, unknown>, sequence?: number): Event => ["agent-update", payload, sequence];
const update = (payload: Record<string, unknown>, sequence?: number): Event =>
  agent({ type: "update", update: payload }, sequence);
const prompt = (text: unknown, extra: Record<string, unknown> = {}, sequence?: number): Event =>
  agent({ type: "prompt", id: "p", text, by: "local", ...extra }, sequence);
const chunk = (kind: string, text: string, messageId = "", extra: Record<string, unknown> = {}): Event =>
  update({ sessionUpdate: `${kind}_message_chunk`, content: { type: "text", text }, messageId, ...extra });
const thought = (text: string, messageId = ""): Event =>
  update({ sessionUpdate: "agent_thought_chunk", content: { type: "text", text }, messageId });
const tool = (payload: Record<string, unknown>, sessionUpdate = "tool_call"): Event =>
  update({ sessionUpdate, ...payload });
const turn = (stopReason = "end_turn"): Event => agent({ type: "turn", stopReason });
const blob = { tesselynBlob: "b1", bytes: 90_000, preview: "long text…" };

const rows: { name: string; events: readonly Event[]; expected: unknown }[] = [
  // Event gate and sequence handling.
  { name: "kinds outside the transcript are ignored", events: [["output", "aGk=", 1], ["resync", "{}", 2]], expected: { items: [], sequence: 0 } },
  {
    name: "an event whose sequence was already applied is skipped",
    events: [prompt("one", {}, 5), prompt("two", {}, 5), prompt("three", {}, 4)],
    expected: { items: [{ kind: "user", text: "one" }], sequence: 5 },
  },
  {
    name: "sequence 0 is always applied and leaves the sequence",
    events: [prompt("one", {}, 3), prompt("two", {}, 0)],
    expected: { items: [{ text: "one", key: "0" }, { text: "two", key: "1" }], sequence: 3, added: 2 },
  },
  {
    name: "malformed JSON does not advance the sequence, so a later copy still applies",
    events: [["permission", "{not json", 4], prompt("after", {}, 4)],
    expected: { items: [{ kind: "user", text: "after" }], sequence: 4 },
  },
  {
    name: "an event that changes nothing does not advance the sequence",
    events: [agent({ type: "bogus" }, 7), update({ sessionUpdate: "nothing_known" }, 7), prompt("x", {}, 7)],
    expected: { items: [{ kind: "user" }], sequence: 7 },
  },
  {
    name: "a payload that is a list or a scalar reads as an empty object",
    events: [["agent-update", "[1,2]", 1], ["agent-update", "42", 2], ["exited", "null", 0]],
    expected: { items: [], sequence: 0 },
  },
  {
    name: "notices lose exactly the lower-case prefix",
    events: [["notice", "tesselyn: hello", 2], ["notice", "Tesselyn: kept"], ["notice", "tesselyn:kept"]],
    expected: {
      sequence: 2,
      items: [
        { kind: "notice", severity: "info", title: "", text: "hello" },
        { kind: "notice", text: "Tesselyn: kept" },
        { kind: "notice", text: "tesselyn:kept" },
      ],
    },
  },

  // Prompts and the queue.
  {
    name: "a delivered prompt appends a user item and starts working",
    events: [prompt("hi", { blocks: [{ type: "image", mimeType: "image/png", data: "AAA" }, { type: "video" }] })],
    expected: {
      working: true,
      items: [{ kind: "user", text: "hi", by: "local", messageId: "", source: "prompt", blocks: [{ type: "image", mimeType: "image/png", data: "AAA", uri: "" }] }],
    },
  },
  {
    name: "a prompt whose text is a blob shows the preview and keeps the reference first",
    events: [prompt(blob, { blocks: [{ type: "resource_link", uri: "file:///a", size: "big" }] })],
    expected: {
      items: [{ text: "long text…", blocks: [{ type: "text", text: blob }, { type: "resource_link", uri: "file:///a", size: null }] }],
    },
  },
  {
    name: "queued prompts wait in the session and a repeated id moves to the end",
    events: [prompt("a", { id: "1", queued: true }), prompt("b", { id: "2", queued: true }), prompt("a2", { id: "1", queued: true })],
    expected: { items: [], working: false, session: { queued: [{ id: "2", text: "b" }, { id: "1", text: "a2", by: "local", blocks: [] }] } },
  },
  {
    name: "a dequeued prompt becomes a user item and starts working",
    events: [prompt("later", { id: "q", queued: true }), agent({ type: "dequeued", id: "q" })],
    expected: { working: true, session: { queued: [] }, items: [{ kind: "user", text: "later", source: "prompt", messageId: "" }] },
  },
  {
    name: "a cancelled dequeue only removes the prompt",
    events: [prompt("later", { id: "q", queued: true }), agent({ type: "dequeued", id: "q", cancelled: true })],
    expected: { working: false, items: [], session: { queued: [] } },
  },

  // Errors and turns.
  {
    name: "an error cancels running tools and stops working",
    events: [
      prompt("go"),
      tool({ toolCallId: "t1", title: "Run", status: "in_progress" }),
      tool({ toolCallId: "t2", title: "Done", status: "completed" }),
      agent({ type: "error", message: "boom" }),
    ],
    expected: {
      working: false,
      items: [{ kind: "user" }, { id: "t1", status: "cancelled" }, { id: "t2", status: "completed" }, { kind: "error", message: "boom" }],
    },
  },
  {
    name: "a turn whose only answer is an error status shows an error item in its place",
    events: [
      prompt("go"),
      chunk("agent", 'Error: 429 {"error":{"message":"slow down"}}'),
      turn("end_turn"),
    ],
    expected: {
      working: false,
      items: [{ kind: "user" }, { kind: "error", key: "1", message: "429: slow down" }, { kind: "turn", key: "2", stopReason: "end_turn" }],
    },
  },
  {
    name: "an error status with plain text keeps the text; four digits are no status",
    events: [prompt("a"), chunk("agent", "  Error: 500 upstream failed  "), turn(), prompt("b"), chunk("agent", "Error: 4290 x"), turn()],
    expected: {
      items: [
        { kind: "user" }, { kind: "error", message: "500: upstream failed" }, { kind: "turn" },
        { kind: "user" }, { kind: "agent", text: "Error: 4290 x" }, { kind: "turn" },
      ],
    },
  },
  {
    name: "with two agent messages in the turn nothing is replaced",
    events: [prompt("go"), chunk("agent", "Error: 429 x", "m1"), chunk("agent", "more", "m2"), turn()],
    expected: { items: [{ kind: "user" }, { kind: "agent", text: "Error: 429 x" }, { kind: "agent", text: "more" }, { kind: "turn" }] },
  },

  // Session facts.
  {
    name: "session facts apply only for the keys present",
    events: [
      agent({
        type: "session",
        agentInfo: { name: "Coder", version: 3 },
        agentCapabilities: { promptCapabilities: { image: true, embeddedContext: "yes" } },
        modes: { availableModes: [{ id: "ask", name: "Ask" }], currentModeId: "ask" },
        configOptions: [
          {
            id: "effort", name: "Effort", category: "thought_level", currentValue: true,
            options: [{ value: "low", name: "Low" }, { name: "Deep", options: [{ value: "high", name: "High" }, { value: "max", name: "Max" }] }],
          },
        ],
        models: { availableModels: [{ modelId: "m", name: "M" }], currentModelId: "m" },
        sessionMeta: { piAcp: { startupInfo: "Welcome to pi" } },
      }),
      agent({ type: "session", agentInfo: null }),
    ],
    expected: {
      prelude: "Welcome to pi",
      items: [],
      session: {
        agentInfo: null,
        capabilities: { image: true, embeddedContext: false },
        modes: [{ id: "ask", name: "Ask", description: "" }],
        currentModeId: "ask",
        configOptions: [
          {
            id: "effort", type: "select", currentValue: true,
            options: [
              { value: "low", name: "Low", group: "" },
              { value: "high", name: "High", group: "Deep" },
              { value: "max", name: "Max", group: "Deep" },
            ],
          },
        ],
        models: [{ modelId: "m", name: "M", description: "" }],
        currentModelId: "m",
      },
    },
  },
  {
    name: "commands, options, mode, model and title updates",
    events: [
      update({ sessionUpdate: "available_commands_update", availableCommands: [{ name: "plan", description: "Plan", input: { hint: "what" } }, { name: "x" }] }),
      update({ sessionUpdate: "config_option_update", configOptions: [{ id: "mode", category: "mode", currentValue: "a", options: [{ value: "a" }, { value: "b" }] }] }),
      update({ sessionUpdate: "current_mode_update", modeId: "b" }),
      update({ sessionUpdate: "current_model_update", modelId: "big" }),
      update({ sessionUpdate: "session_info_update", title: "Fix the build" }),
      update({ sessionUpdate: "session_info_update" }),
      update({ sessionUpdate: "session_info_update", title: "sk-1", _meta: { sessionKey: "sk-1" } }),
    ],
    expected: {
      items: [],
      session: {
        commands: [{ name: "plan", description: "Plan", hint: "what" }, { name: "x", description: "", hint: "" }],
        currentModeId: "b",
        configOptions: [{ id: "mode", currentValue: "b" }],
        currentModelId: "big",
        title: "Fix the build",
      },
    },
  },
  {
    name: "an empty title is taken",
    events: [update({ sessionUpdate: "session_info_update", title: "T" }), update({ sessionUpdate: "session_info_update", title: "", _meta: { sessionKey: "" } })],
    expected: { session: { title: "" } },
  },
  {
    name: "usage keeps the earlier cost when an update has none",
    events: [
      update({ sessionUpdate: "usage_update", used: 1000, size: 200000, cost: { amount: 0.5 } }),
      update({ sessionUpdate: "usage_update", used: 1500, size: "x", cost: { amount: "1" } }),
    ],
    expected: { session: { usage: { used: 1500, size: 0, cost: { amount: 0.5, currency: "USD" } } } },
  },

  // Replays.
  {
    name: "a replay into an empty transcript is shown; its user messages are marked as replayed",
    events: [
      agent({ type: "replay", phase: "start" }),
      chunk("user", "old question"),
      chunk("agent", "old answer"),
      agent({ type: "replay", phase: "end" }),
      agent({ type: "replay", phase: "middle" }),
    ],
    expected: {
      replay: null,
      items: [
        { kind: "replay", phase: "start", hidden: false },
        { kind: "user", text: "old question", by: "", source: "replay" },
        { kind: "agent", text: "old answer" },
        { kind: "replay", phase: "end", hidden: false },
      ],
    },
  },
  {
    name: "a replay after shown messages is hidden but session-level updates still apply",
    events: [
      chunk("agent", "shown"),
      agent({ type: "replay", phase: "start" }),
      chunk("agent", "again", "m9"),
      tool({ toolCallId: "t", title: "Read" }),
      update({ sessionUpdate: "current_mode_update", currentModeId: "plan" }),
      update({ sessionUpdate: "usage_update", used: 5, size: 10 }),
    ],
    expected: {
      replay: { hidden: true },
      items: [{ kind: "agent", text: "shown" }, { kind: "replay", phase: "start", hidden: true }],
      session: { currentModeId: "plan", usage: { used: 5, size: 10, cost: null } },
    },
  },
  {
    name: "a duplicate replay is hidden even in an empty transcript and its end says so",
    events: [agent({ type: "replay", phase: "start", duplicate: true }), chunk("agent", "dup"), agent({ type: "replay", phase: "end" })],
    expected: { replay: null, items: [{ kind: "replay", hidden: true }, { kind: "replay", phase: "end", hidden: true }] },
  },

  // Chunk merging.
  {
    name: "chunks without an id join the previous item of their kind only when it has no id",
    events: [chunk("agent", "Hel"), chunk("agent", "lo"), chunk("agent", "A", "m1"), chunk("agent", "B"), thought("th"), thought("ink")],
    expected: {
      items: [
        { kind: "agent", text: "Hello", messageId: "" },
        { kind: "agent", text: "A", messageId: "m1" },
        { kind: "agent", text: "B", messageId: "" },
        { kind: "thought", text: "think" },
      ],
    },
  },
  {
    name: "chunks with an id join across a tool call but never across a user item or a turn",
    events: [
      chunk("agent", "one ", "m1"),
      tool({ toolCallId: "t", title: "Read" }),
      chunk("agent", "two", "m1"),
      turn(),
      chunk("agent", "three", "m1"),
      prompt("next"),
      chunk("agent", "four", "m1"),
    ],
    expected: {
      items: [
        { kind: "agent", key: "0", text: "one two" },
        { kind: "tool" },
        { kind: "turn" },
        { kind: "agent", text: "three" },
        { kind: "user" },
        { kind: "agent", text: "four" },
      ],
    },
  },
  {
    name: "the agent echoing a client's prompt is dropped, but not once it has answered",
    events: [prompt("please fix the tests"), chunk("user", "fix the tests"), chunk("agent", "ok"), chunk("user", "fix the tests")],
    expected: {
      items: [
        { kind: "user", text: "please fix the tests", source: "prompt" },
        { kind: "agent", text: "ok" },
        { kind: "user", text: "fix the tests", source: "agent" },
      ],
    },
  },
  {
    name: "the same text replayed from history stays",
    events: [prompt("hello"), agent({ type: "replay", phase: "start", duplicate: false }), chunk("user", "hello")],
    expected: { items: [{ kind: "user", source: "prompt" }, { kind: "replay", hidden: true }] },
  },
  {
    name: "non-text blocks and blob texts travel as extra blocks",
    events: [
      update({ sessionUpdate: "agent_message_chunk", content: { type: "text", text: blob } }),
      update({ sessionUpdate: "agent_message_chunk", content: { type: "image", mimeType: "image/png", data: "QQ==" } }),
      update({ sessionUpdate: "agent_message_chunk", content: { type: "hologram" } }),
    ],
    expected: { items: [{ kind: "agent", text: "long text…", blocks: [{ type: "text", text: blob }, { type: "image", data: "QQ==" }] }] },
  },

  // Adapter rules for agent chunks.
  {
    name: "the announced prelude is dropped once; a notification becomes a notice",
    events: [
      agent({ type: "session", sessionMeta: { piAcp: { startupInfo: "pi v1" } } }),
      chunk("agent", "pi v1"),
      chunk("agent", "Compacted", "", { _meta: { piAcp: { notify: { level: "warning" } } } }),
      chunk("agent", "Heads up", "", { _meta: { piAcp: { notify: { level: null } } } }),
      chunk("agent", "pi v1"),
    ],
    expected: {
      prelude: "",
      items: [
        { kind: "notice", severity: "warning", title: "", text: "Compacted" },
        { kind: "notice", severity: "info", text: "Heads up" },
        { kind: "agent", text: "pi v1" },
      ],
    },
  },
  {
    name: "one agent's path lines are dropped unless they continue an answer",
    events: [
      agent({ type: "session", agentInfo: { name: "GitHub Copilot" } }),
      chunk("agent", "Info: /home/u/p/log.txt"),
      chunk("agent", "Info: C:\\work\\x\n"),
      chunk("agent", "Info: relative/path"),
      chunk("agent", "Info: ~/notes.md"),
    ],
    expected: { items: [{ kind: "agent", text: "Info: relative/pathInfo: ~/notes.md" }] },
  },

  // Tool calls.
  {
    name: "a new tool call takes its fields and a summary line",
    events: [
      tool({
        toolCallId: "t1", title: "Run tests", kind: "execute", rawInput: { command: ["npm", "test"] },
        locations: [{ path: "/p/a.ts", line: 3 }, { path: "/p/b.ts", line: "x" }],
        _meta: { claudeCode: { toolName: "Bash", parentToolUseId: "parent" } },
      }),
      tool({ toolCallId: "t2", title: "", kind: "read", locations: [{ path: "/p/c.ts" }], status: "weird" }),
      tool({ toolCallId: "t3", title: "Think", content: [{ type: "content", content: { type: "text", text: "\n```ts\nfirst real line\n" } }] }),
    ],
    expected: {
      items: [
        {
          kind: "tool", id: "t1", name: "Bash", title: "Run tests", toolKind: "execute", status: "pending",
          command: "npm test", detail: "npm test", path: "/p/a.ts", parentToolCallId: "parent",
          locations: [{ path: "/p/a.ts", line: 3 }, { path: "/p/b.ts", line: null }], terminal: null, tesselynTool: "", subagent: "",
        },
        { id: "t2", title: "Tool", status: "pending", detail: "/p/c.ts", rawInput: null, rawOutput: null },
        { id: "t3", detail: "first real line" },
      ],
    },
  },
  {
    name: "updates merge into the call in place and keep what they do not carry",
    events: [
      tool({ toolCallId: "t", title: "Edit a.ts", kind: "edit", rawInput: { file_path: "/a.ts" } }),
      chunk("agent", "between"),
      tool({ toolCallId: "t", status: "completed", content: [{ type: "diff", path: "/a.ts", oldText: null, newText: "x" }], rawOutput: "done" }, "tool_call_update"),
    ],
    expected: {
      items: [
        {
          key: "0", kind: "tool", title: "Edit a.ts", toolKind: "edit", status: "completed", rawInput: { file_path: "/a.ts" }, rawOutput: "done",
          path: "/a.ts", detail: "/a.ts", content: [{ type: "diff", path: "/a.ts", oldText: null, newText: "x" }],
        },
        { kind: "agent" },
      ],
    },
  },
  {
    name: "an update with a title creates an unknown call; one without a title does not",
    events: [
      tool({ toolCallId: "ghost", status: "completed" }, "tool_call_update"),
      tool({ toolCallId: "late", title: "Late" }, "tool_call_update"),
      tool({ toolCallId: "later", title: "Later", status: "in_progress" }, "tool_call_update"),
    ],
    expected: { items: [{ id: "late", status: "pending" }, { id: "later", status: "in_progress" }] },
  },
  {
    name: "a detailed record replaces its placeholder and later updates of the placeholder are ignored",
    events: [
      tool({ toolCallId: "abc", title: "tool_call: abc: Read" }),
      tool({ toolCallId: "tool_call:abc:Read:3", title: "Read file", kind: "read" }),
      tool({ toolCallId: "abc", title: "tool_call: abc: Read again", status: "completed" }, "tool_call_update"),
    ],
    expected: { items: [{ id: "tool_call:abc:Read:3", title: "Read file", key: "1" }] },
  },
  {
    name: "a placeholder with an ordinary title is kept",
    events: [tool({ toolCallId: "abc", title: "Read" }), tool({ toolCallId: "tool_call:abc:Read:3", title: "Read file" })],
    expected: { items: [{ id: "abc" }, { id: "tool_call:abc:Read:3" }] },
  },
  {
    name: "to-do writers become the plan until real plans arrive",
    events: [
      tool({ toolCallId: "w1", title: "TodoWrite", rawInput: { todos: [{ content: "a", status: "pending" }] } }),
      tool({ toolCallId: "w1", rawInput: { todos: [{ content: "a", status: "completed" }, { content: "b", status: "pending" }] } }, "tool_call_update"),
      tool({ toolCallId: "w2", title: "Update list", rawInput: { todos: [{ content: "c" }] } }),
    ],
    expected: {
      todoTools: ["w1", "w2"],
      items: [{ kind: "plan", source: "todos", entries: [{ content: "c", status: "" }] }],
    },
  },
  {
    name: "after a real plan, to-do writers change nothing and an empty plan removes it",
    events: [
      tool({ toolCallId: "w1", title: "todowrite", rawInput: { todos: [{ content: "old" }] } }),
      update({ sessionUpdate: "plan", entries: [{ content: "step", status: "in_progress" }] }),
      tool({ toolCallId: "w2", name: "TODOWRITE", title: "x", rawInput: { todos: [{ content: "ignored" }] } }),
      chunk("agent", "working"),
    ],
    expected: {
      planUpdates: true,
      todoTools: ["w1", "w2"],
      items: [{ kind: "plan", source: "plan", entries: [{ content: "step", status: "in_progress" }] }, { kind: "agent" }],
    },
  },
  {
    name: "a plan with no entries removes the plan",
    events: [update({ sessionUpdate: "plan", entries: [{ content: "a" }] }), update({ sessionUpdate: "plan", entries: [] })],
    expected: { planUpdates: true, items: [] },
  },
  {
    name: "terminal output keeps its last 65,536 characters and remembers the cut",
    events: [
      tool({ toolCallId: "t", title: "Run", content: [{ type: "terminal", terminalId: "term-1" }], _meta: { terminal_info: { cwd: "/w" } } }),
      tool({ toolCallId: "t", _meta: { terminal_output: { data: `${"a".repeat(4464)}${"b".repeat(65_536)}` } } }, "tool_call_update"),
      tool({ toolCallId: "t", _meta: { terminal_output_delta: { data: "tail" } } }, "tool_call_update"),
      tool({ toolCallId: "t", _meta: { terminal_exit: { exit_code: 2, signal: "" } } }, "tool_call_update"),
    ],
    expected: {
      items: [{
        terminal: {
          terminalId: "term-1", cwd: "/w", truncated: true, exited: true, exitCode: 2, outputBlob: null,
          output: `${"b".repeat(65_532)}tail`,
        },
      }],
    },
  },
  {
    name: "streamed terminal output that grows past the limit is cut and reported",
    events: [
      tool({ toolCallId: "t", title: "Run", _meta: { terminal_output_delta: { terminal_id: "d", data: "x".repeat(35_000) } } }),
      tool({ toolCallId: "t", _meta: { terminal_output_delta: { data: "y".repeat(35_000) } } }, "tool_call_update"),
    ],
    expected: { items: [{ terminal: { terminalId: "d", truncated: true, output: "x".repeat(30_536) + "y".repeat(35_000) } }] },
  },
  {
    name: "terminal output held as a blob shows its preview",
    events: [
      tool({ toolCallId: "t", title: "Run", _meta: { terminal_output: { terminal_id: "x9", data: blob } } }),
      tool({ toolCallId: "t", _meta: { terminal_output_delta: { data: " more" } } }, "tool_call_update"),
    ],
    expected: { items: [{ terminal: { terminalId: "x9", output: "long text… more", outputBlob: blob, truncated: true, exited: false } }] },
  },
  {
    name: "a sub-agent started by a call is found in escaped output",
    events: [
      tool({ toolCallId: "s", title: "mcp__tesselyn__start_subagent", rawOutput: { content: [{ type: "text", text: 'Started sub-agent \\"helper\\" (id 0123456789abcdef)' }] } }),
      tool({ toolCallId: "n", title: "Other", rawOutput: "Started sub-agent \"x\" (id 0123456789ABCDEF)" }),
    ],
    expected: { items: [{ subagent: "0123456789abcdef", tesselynTool: "start_subagent" }, { subagent: "" }] },
  },
  {
    name: "own tools are recognised by name or title",
    events: [
      tool({ toolCallId: "a", name: "mcp__tesselyn__share_port", title: "Share" }),
      tool({ toolCallId: "b", title: "tool_call: id: tesselyn-background_logs: x" }),
      tool({ toolCallId: "c", title: "tesselyn_" }),
    ],
    expected: { items: [{ tesselynTool: "share_port" }, { tesselynTool: "background_logs" }, { tesselynTool: "" }] },
  },

  // Permissions.
  {
    name: "a permission request for one of the daemon's own tools takes its title and waits",
    events: [
      tool({ toolCallId: "t", name: "mcp__tesselyn__share_port", title: "share", rawInput: { command: "ss -l" } }),
      ["permission", {
        request: "r1",
        toolCall: { toolCallId: "t", title: "share" },
        options: [{ optionId: "allow", name: "Allow", kind: "allow_once" }, { optionId: "deny", name: "Deny", kind: "reject_once" }],
      }],
    ],
    expected: {
      session: { pendingPermissions: ["r1"] },
      items: [
        { kind: "tool" },
        {
          kind: "permission", request: "r1", title: "Tesselyn · Share a port", toolCallId: "t", detail: "ss -l", command: "ss -l",
          rawInput: null, resolved: null,
          options: [{ optionId: "allow", name: "Allow", kind: "allow_once" }, { optionId: "deny", name: "Deny", kind: "reject_once" }],
        },
      ],
    },
  },
  {
    name: "an answer resolves every item of the request and it stops waiting",
    events: [
      ["permission", { request: "r1", toolCall: { rawInput: { file_path: "/x", plan: "# Plan" } } }],
      ["permission", { request: "r2", toolCall: { toolCallId: "q" } }],
      ["permission", { request: "r1", toolCall: {} }],
      ["permission-resolved", { request: "r1", option: "allow", by: "phone", cancelled: "true" }],
    ],
    expected: {
      session: { pendingPermissions: ["r2"] },
      items: [
        { request: "r1", title: "The agent asks to continue", detail: "/x", plan: "# Plan", resolved: { option: "allow", by: "phone", cancelled: false } },
        { request: "r2", resolved: null },
        { request: "r1", resolved: { option: "allow" } },
      ],
    },
  },
  {
    name: "a request asked again becomes the newest pending one",
    events: [["permission", { request: "a" }], ["permission", { request: "b" }], ["permission", { request: "a" }]],
    expected: { session: { pendingPermissions: ["b", "a"] } },
  },
  {
    name: "one adapter's messages become a patch, a command or text",
    events: [
      ["permission", { request: "p1", toolCall: { toolCallId: "pi-ui-1", title: "Edit", rawInput: { message: "--- a/src/x.ts\n+++ b/src/x.ts\n@@ -1 +1 @@\n-a\n+b" } } }],
      ["permission", { request: "p2", toolCall: { toolCallId: "pi-ui-2", title: "Run `make`", rawInput: { message: "make all" } } }],
      ["permission", { request: "p3", toolCall: { toolCallId: "pi-ui-3", title: "Question", rawInput: { message: "Continue?\nreally" } } }],
      ["permission", { request: "p4", toolCall: { toolCallId: "other", title: "Run `x`", rawInput: { message: "ignored" } } }],
    ],
    expected: {
      items: [
        { patch: "--- a/src/x.ts\n+++ b/src/x.ts\n@@ -1 +1 @@\n-a\n+b", detail: "src/x.ts" },
        { command: "make all", detail: "make all" },
        { detail: "Continue?", content: [{ type: "content", block: { type: "text", text: "Continue?\nreally" } }] },
        { command: "", detail: "", content: [] },
      ],
    },
  },
  {
    name: "a request to leave the project names the folder",
    events: [["permission", { request: "o", toolCall: { title: "/etc", rawInput: { parentDir: "/etc", diff: "--- a\n+++ b" } } }]],
    expected: { items: [{ title: "Outside the project: /etc", patch: "--- a\n+++ b" }] },
  },

  // Input requests.
  {
    name: "an input request turns its schema into form fields",
    events: [
      ["elicitation", {
        request: "e1",
        message: "Details?",
        requestedSchema: {
          required: ["name", 3, "tags"],
          properties: {
            name: { type: "string", minLength: 2, default: 7 },
            colour: { type: "string", enum: ["r", 5, "g"], enumNames: ["Red", "x", ""], default: "g" },
            size: { type: "string", oneOf: [{ const: "s", title: "Small" }, { const: "l" }] },
            count: { type: "integer", minimum: 1, default: Infinity },
            ok: { type: "boolean", default: true },
            tags: { type: "array", items: { enum: ["a", "b"] }, default: ["a", 1], maxItems: 2 },
            pick: { type: "array", items: { anyOf: [{ const: "x", title: "X" }] } },
            nested: { type: "object" },
            untyped: {},
          },
        },
      }],
    ],
    expected: {
      session: { pendingElicitations: ["e1"] },
      items: [{
        kind: "elicitation", request: "e1", message: "Details?", mode: "form", url: "", resolved: null,
        fields: [
          { name: "name", title: "name", type: "string", required: true, default: null, minLength: 2, options: [] },
          { name: "colour", type: "enum", required: false, default: "g", options: [{ value: "r", title: "Red" }, { value: "g", title: "g" }] },
          { name: "size", type: "enum", options: [{ value: "s", title: "Small" }, { value: "l", title: "l" }] },
          { name: "count", type: "integer", minimum: 1, default: null },
          { name: "ok", type: "boolean", default: true },
          { name: "tags", type: "multiselect", required: true, default: ["a"], maxItems: 2, options: [{ value: "a", title: "a" }, { value: "b", title: "b" }] },
          { name: "pick", type: "multiselect", default: null, options: [{ value: "x", title: "X" }] },
        ],
      }],
    },
  },
  {
    name: "an input answer resolves the request; a cancelled one defaults to cancel",
    events: [
      ["elicitation", { request: "e1", mode: "url", url: "https://x.test" }],
      ["elicitation", { request: "e2" }],
      ["elicitation-resolved", { request: "e1", action: "accept", content: { a: 1 }, by: "me" }],
      ["elicitation-resolved", { request: "e2", cancelled: true, content: null }],
    ],
    expected: {
      session: { pendingElicitations: [] },
      items: [
        { mode: "url", resolved: { action: "accept", content: { a: 1 }, by: "me", cancelled: false } },
        { mode: "form", resolved: { action: "cancel", content: null, by: "", cancelled: true } },
      ],
    },
  },

  // The end of the session.
  {
    name: "on exit open requests are cancelled, running tools stop and the queue empties",
    events: [
      prompt("go"),
      tool({ toolCallId: "t", title: "Run", status: "in_progress" }),
      ["permission", { request: "done" }],
      ["permission-resolved", { request: "done", option: "ok", by: "me" }],
      ["permission", { request: "open" }],
      ["elicitation", { request: "e" }],
      prompt("later", { id: "q", queued: true }),
      update({ sessionUpdate: "compaction_update", compactionId: "c" }),
      agent({ type: "replay", phase: "start" }),
      ["exited", { reason: "killed by the user" }],
    ],
    expected: {
      working: false,
      replay: null,
      session: { queued: [], pendingPermissions: [], pendingElicitations: [], compacting: false },
      items: [
        { kind: "user" },
        { kind: "tool", status: "cancelled" },
        { kind: "permission", resolved: { option: "ok", by: "me", cancelled: false } },
        { kind: "permission", resolved: { option: "", by: "killed by the user", cancelled: true } },
        { kind: "elicitation", resolved: { action: "cancel", content: null, by: "killed by the user", cancelled: true } },
        { kind: "compaction" },
        { kind: "replay" },
      ],
    },
  },
  {
    name: "an exit without a reason says the session ended",
    events: [["permission", { request: "r" }], ["exited", {}]],
    expected: { items: [{ resolved: { by: "the session ended", cancelled: true } }] },
  },

  // Compaction and notices.
  {
    name: "compaction collects its summary and ends the compacting state",
    events: [
      update({ sessionUpdate: "compaction_update", compactionId: "c1" }),
      update({ sessionUpdate: "compaction_summary_chunk", compactionId: "c1", content: { type: "text", text: "Sum" } }),
      update({ sessionUpdate: "compaction_summary_chunk", compactionId: "c1", content: { type: "text", text: "mary" } }),
    ],
    expected: { session: { compacting: true }, items: [{ kind: "compaction", id: "c1", status: "in_progress", summary: "Summary", error: "" }] },
  },
  {
    name: "a final compaction update replaces the summary and keeps the error",
    events: [
      update({ sessionUpdate: "compaction_update", compactionId: "c1", error: "partial" }),
      update({ sessionUpdate: "compaction_summary_chunk", compactionId: "c1", content: { type: "text", text: "draft" } }),
      update({ sessionUpdate: "compaction_update", compactionId: "c1", status: "completed", summary: [{ type: "text", text: "A" }, { type: "image" }, { type: "text", text: "B" }] }),
    ],
    expected: { session: { compacting: false }, items: [{ key: "0", status: "completed", summary: "AB", error: "partial" }] },
  },
  {
    name: "agent notices take their text from a text block, else the message",
    events: [
      update({ sessionUpdate: "notice", severity: "warning", title: "Quota", content: { type: "text", text: "80% used" }, message: "m" }),
      update({ sessionUpdate: "notice", message: "plain" }),
    ],
    expected: { items: [{ kind: "notice", severity: "warning", title: "Quota", text: "80% used" }, { severity: "info", title: "", text: "plain" }] },
  },
];

describe("reduceSessionEvent", () => {
  it.each(rows)("$name", ({ events, expected }) => {
    expect(fold(events)).toMatchObject(expected as Record<string, unknown>);
  });

  it("returns the very same value for events that change nothing", () => {
    const start = fold([prompt("hi", {}, 1), ["permission", { request: "r" }, 2], ["exited", {}, 3]]);
    const noOps: Event[] = [
      ["output", "x", 9],
      ["agent-update", "not json", 9],
      agent({ type: "unknown" }, 9),
      agent({ type: "replay", phase: "other" }, 9),
      update({ sessionUpdate: "tool_call_update", toolCallId: "none" }, 9),
      update({ sessionUpdate: "agent_message_chunk", content: { type: "unknown" } }, 9),
      update({ sessionUpdate: "session_info_update" }, 9),
      ["permission-resolved", { request: "nobody" }, 9],
      ["elicitation-resolved", { request: "nobody" }, 9],
      ["exited", {}, 9],
      agent({ type: "session" }, 9),
      prompt("again", {}, 3),
    ];
    for (const [kind, payload, sequence] of noOps) {
      const text = typeof payload === "string" ? payload : JSON.stringify(payload);
      expect(reduceSessionEvent(start, kind, text, sequence ?? 0), `${kind} ${text}`).toBe(start);
    }
  });

  it("accepts exactly the seven transcript kinds", () => {
    const accepted = ["agent-update", "permission", "permission-resolved", "elicitation", "elicitation-resolved", "exited", "notice", "output", "resync", ""].filter(isTranscriptEventKind);
    expect(accepted).toEqual(["agent-update", "permission", "permission-resolved", "elicitation", "elicitation-resolved", "exited", "notice"]);
  });
});
