// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Transcript } from "@/sessions/transcript";

const api = vi.hoisted(() => ({
  apiAnswerPermission: vi.fn(),
  apiAnswerElicitation: vi.fn(),
  apiSendPrompt: vi.fn(),
  apiCancelTurn: vi.fn(),
  apiRemoveQueuedPrompt: vi.fn(),
  apiSetSessionMode: vi.fn(),
  apiSetSessionConfig: vi.fn(),
  apiGetSessionFile: vi.fn(),
  apiGetBlob: vi.fn(),
  apiGetTextBlob: vi.fn(),
}));
vi.mock("@/core/api/sessions", () => api);
const { SessionConversationView } = await import("./SessionConversationView");
const { allAbilities, facts, fold, update } = await import("./testing");
const { diffRunner } = await import("@/sessions/diffs/diffJobs");

beforeEach(() => {
  for (const mock of Object.values(api)) mock.mockReset();
  Element.prototype.scrollIntoView = vi.fn();
});
afterEach(cleanup);

function view(transcript: Transcript, overrides: Partial<Parameters<typeof SessionConversationView>[0]> = {}) {
  const props = {
    node: "local",
    identifier: "s1",
    transcript,
    endReason: null,
    running: true,
    canContinue: false,
    abilities: allAbilities,
    agentName: "Coder",
    workspace: "/home/u/p",
    filesOpen: false,
    onOpenFiles: () => undefined,
    onCloseFiles: () => undefined,
    ...overrides,
  };
  const result = render(<SessionConversationView {...props} />);
  return { ...result, again: (next: Partial<typeof props>) => result.rerender(<SessionConversationView {...props} {...next} />) };
}

const permission = [
  "permission",
  {
    request: "r1",
    toolCall: { toolCallId: "t1", title: "Run `rm -rf build`", rawInput: { command: "rm -rf build" } },
    options: [
      { optionId: "yes", name: "Allow", kind: "allow_once" },
      { optionId: "no", name: "Reject", kind: "reject_once" },
    ],
  },
] as const;

describe("answers are requests only", () => {
  it("a permission answer changes nothing until the daemon's event", async () => {
    api.apiAnswerPermission.mockResolvedValue(undefined);
    const before = fold([permission]);
    const { again } = view(before);
    expect(screen.getByText(/Waiting for you/)).toBeTruthy();
    await userEvent.click(screen.getByRole("button", { name: "Allow" }));
    expect(api.apiAnswerPermission).toHaveBeenCalledWith("local", "s1", "r1", "yes");
    // Still waiting: the buttons stay and the status panel still lists it.
    expect(screen.getByRole("button", { name: "Allow" })).toBeTruthy();
    expect(screen.getByText(/Waiting for you/)).toBeTruthy();

    again({ transcript: fold([["permission-resolved", { request: "r1", option: "yes", by: "local" }]], before) });
    expect(screen.queryByRole("button", { name: "Allow" })).toBeNull();
    expect(screen.getByText("Allow — from this device")).toBeTruthy();
    expect(screen.queryByText(/Waiting for you/)).toBeNull();
  });

  it("a refused answer shows the daemon's words above the composer and a new answer clears them", async () => {
    api.apiAnswerPermission.mockRejectedValueOnce(new Error("that request is no longer open")).mockResolvedValue(undefined);
    view(fold([permission]));
    await userEvent.click(screen.getByRole("button", { name: "Reject" }));
    expect(screen.getByRole("alert").textContent).toBe("that request is no longer open");
    await userEvent.click(screen.getByRole("button", { name: "Reject" }));
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("a permission without options offers no buttons", () => {
    view(fold([["permission", { request: "r2", toolCall: { toolCallId: "x", title: "Go on" }, options: [] }]]));
    expect(screen.getByText("The agent offered no choices.")).toBeTruthy();
  });
});

describe("elicitation forms", () => {
  const ask = (properties: Record<string, unknown>, required: string[] = []) =>
    fold([["elicitation", { request: "e1", message: "Details please", requestedSchema: { type: "object", properties, required } }]]);

  it.each([
    { name: "a required empty field", properties: { who: { type: "string" } }, required: ["who"], type: {}, messages: ["Required"], sent: null },
    { name: "an address that is not one", properties: { mail: { type: "string", format: "email" } }, required: [], type: { mail: "not an address" }, messages: ["An email address"], sent: null },
    { name: "a number below the minimum", properties: { n: { type: "integer", minimum: 3, title: "Count" } }, required: [], type: { Count: "2" }, messages: ["At least 3"], sent: null },
    { name: "a valid form, numbers as numbers, empty fields left out", properties: { n: { type: "number", title: "Count" }, note: { type: "string" } }, required: [], type: { Count: "2.5" }, messages: [], sent: { n: 2.5 } },
    { name: "defaults are sent as given", properties: { tag: { type: "string", default: "v1" } }, required: ["tag"], type: {}, messages: [], sent: { tag: "v1" } },
  ])("$name", async ({ properties, required, type, messages, sent }) => {
    api.apiAnswerElicitation.mockResolvedValue(undefined);
    view(ask(properties, required));
    // Nothing is flagged before the first attempt.
    expect(screen.queryByText(messages[0] ?? "never shown")).toBeNull();
    for (const [label, value] of Object.entries(type)) await userEvent.type(screen.getByLabelText(label), value);
    await userEvent.click(screen.getByRole("button", { name: "Submit" }));
    for (const message of messages) expect(screen.getByText(message)).toBeTruthy();
    if (sent === null) expect(api.apiAnswerElicitation).not.toHaveBeenCalled();
    else expect(api.apiAnswerElicitation).toHaveBeenCalledWith("local", "s1", "e1", "accept", sent);
  });

  it("a page address the system would not open is shown as text, without Open", () => {
    view(fold([["elicitation", { request: "e2", mode: "url", url: "file:///etc/passwd", message: "Sign in" }]]));
    expect(screen.getByText("It wants you to open a page on file:///etc/passwd")).toBeTruthy();
    expect(screen.queryByRole("button", { name: /Open/ })).toBeNull();
    expect(screen.getByRole("button", { name: "Decline" })).toBeTruthy();
  });

  it("a device that cannot take answers says so", () => {
    view(ask({ who: { type: "string" } }), { abilities: { ...allAbilities, canElicit: false } });
    expect(screen.getByText(/Answer it on the device the session runs on/)).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Submit" })).toBeNull();
  });
});

describe("tool cards", () => {
  const start = update({ sessionUpdate: "tool_call", toolCallId: "c1", title: "Run tests", kind: "execute", status: "in_progress", rawInput: { command: "npm test" } });
  const finish = (code: number) =>
    update({ sessionUpdate: "tool_call_update", toolCallId: "c1", status: "completed", _meta: { terminal_exit: { exit_code: code } } });
  const output = update({ sessionUpdate: "tool_call_update", toolCallId: "c1", _meta: { terminal_output_delta: { terminal_id: "c1", data: "\u001b[32mok\u001b[0m 3 passed\r\n" } } });
  const header = () => screen.getByRole("button", { name: /Run tests/ });

  it("a running command opens by itself and closes again when it succeeds", () => {
    const running = fold([start, output]);
    const { again } = view(running);
    expect(header().getAttribute("aria-expanded")).toBe("true");
    expect(screen.getByText(/ok 3 passed/)).toBeTruthy();
    again({ transcript: fold([finish(0)], running) });
    expect(header().getAttribute("aria-expanded")).toBe("false");
  });

  it("a failing command stays open with its exit code", () => {
    const running = fold([start]);
    const { again } = view(running);
    again({ transcript: fold([finish(2)], running) });
    expect(header().getAttribute("aria-expanded")).toBe("true");
    expect(screen.getAllByText("exit 2").length).toBeGreaterThan(0);
  });

  it("opening or closing by hand ends the automatic behaviour", async () => {
    const running = fold([start]);
    const { again } = view(running);
    await userEvent.click(header());
    await userEvent.click(header());
    expect(header().getAttribute("aria-expanded")).toBe("true");
    again({ transcript: fold([finish(0)], running) });
    expect(header().getAttribute("aria-expanded")).toBe("true");
  });

  it("a closed card asks for no diff; opening it does, and its header then counts the lines", async () => {
    const runner = diffRunner();
    const asked = vi.spyOn(runner, "request");
    const edit = update({ sessionUpdate: "tool_call", toolCallId: "e", title: "Edit a.txt", kind: "edit", status: "completed", content: [{ type: "diff", path: "/home/u/p/a.txt", oldText: "one\ntwo\n", newText: "one\n2\n" }] });
    view(fold([edit]));
    const card = screen.getByRole("button", { name: /Edit a.txt/ });
    expect(card.getAttribute("aria-expanded")).toBe("false");
    expect(asked).not.toHaveBeenCalled();
    await userEvent.click(card);
    expect(asked).toHaveBeenCalled();
    // The card's header and the diff's own header both count one line each way.
    await vi.waitFor(() => expect(screen.getAllByText("+1")).toHaveLength(2));
    expect(screen.getAllByText("\u22121")).toHaveLength(2);
    asked.mockRestore();
  });

  it("a large change fetched with Show the diff gets its line counts in both headers", async () => {
    api.apiGetTextBlob.mockImplementation(async (_node: string, _id: string, blob: string) => (blob === "old" ? "a\nb\nc\n" : "a\nB\nc\nd\n"));
    const held = (name: string) => ({ tesselynBlob: name, bytes: 900_000, preview: "a" });
    view(fold([update({ sessionUpdate: "tool_call", toolCallId: "big", title: "Rewrite b.txt", kind: "edit", status: "completed", content: [{ type: "diff", path: "/home/u/p/b.txt", oldText: held("old"), newText: held("new") }] })]));
    await userEvent.click(screen.getByRole("button", { name: /Rewrite b.txt/ }));
    expect(screen.getByText("The change is large (1.7 MB).")).toBeTruthy();
    expect(screen.queryByText("+2")).toBeNull();
    await userEvent.click(screen.getByRole("button", { name: /Show the diff/ }));
    await vi.waitFor(() => expect(screen.getAllByText("+2")).toHaveLength(2));
    expect(screen.getAllByText("\u22121")).toHaveLength(2);
    expect(api.apiGetTextBlob.mock.calls.map(([, , blob]) => blob).sort()).toEqual(["new", "old"]);
  });

  it("a large rewrite the page's thread gives up on shows the new text", async () => {
    const lines = (tag: string) => Array.from({ length: 6000 }, (_, i) => `${tag} ${i} ${(i * 7919) % 6007}`).join("\n");
    view(fold([update({ sessionUpdate: "tool_call", toolCallId: "w", title: "Write big.txt", kind: "edit", status: "completed", content: [{ type: "diff", path: "/home/u/p/big.txt", oldText: lines("old"), newText: lines("new") }] })]));
    await userEvent.click(screen.getByRole("button", { name: /Write big.txt/ }));
    await screen.findByText(/new 5999/, {}, { timeout: 5000 });
    expect(screen.queryByText("Working out the diff…")).toBeNull();
  });
});

describe("the composer", () => {
  const ready = fold([facts({ agentCapabilities: { promptCapabilities: { image: true, embeddedContext: true } } }), update({ sessionUpdate: "available_commands_update", availableCommands: [{ name: "review", description: "Review the change", input: { hint: "what to look at" } }, { name: "prepare", description: "Prepare a release" }] })]);
  const field = () => screen.getByRole("textbox");

  it("a failed send keeps the text and the files; a queued one clears both and says so", async () => {
    api.apiSendPrompt.mockRejectedValueOnce(new Error("the session has ended")).mockResolvedValueOnce("queued");
    view(ready);
    const column = field().closest(".relative")!.parentElement!.parentElement!.parentElement!;
    const file = { name: "note.txt", type: "text/plain", arrayBuffer: async () => new TextEncoder().encode("a note").buffer };
    fireEvent.drop(column, { dataTransfer: { files: [file], types: ["Files"] } });
    await screen.findByText("note.txt");
    await userEvent.type(field(), "look at this");
    await userEvent.click(screen.getByRole("button", { name: /Send/ }));
    expect(screen.getByRole("alert").textContent).toBe("the session has ended");
    expect((field() as HTMLTextAreaElement).value).toBe("look at this");
    expect(screen.getByText("note.txt")).toBeTruthy();
    expect(api.apiSendPrompt).toHaveBeenLastCalledWith("local", "s1", "look at this", [{ type: "resource", resource: { uri: "note.txt", mimeType: "text/plain", text: "a note" } }]);

    await userEvent.click(screen.getByRole("button", { name: /Send/ }));
    expect((field() as HTMLTextAreaElement).value).toBe("");
    expect(screen.queryByText("note.txt")).toBeNull();
    expect(screen.getByText("Queued — it is sent when this step ends.")).toBeTruthy();
  });

  it("only what was sent is cleared: text typed and a file dropped while the send ran stay", async () => {
    let answer: (delivery: string) => void = () => undefined;
    api.apiSendPrompt.mockImplementationOnce(() => new Promise((resolve) => (answer = resolve)));
    view(ready);
    const column = field().closest(".relative")!.parentElement!.parentElement!.parentElement!;
    const drop = (name: string, text: string) =>
      fireEvent.drop(column, { dataTransfer: { files: [{ name, type: "text/plain", size: text.length, arrayBuffer: async () => new TextEncoder().encode(text).buffer }], types: ["Files"] } });
    drop("first.txt", "one");
    await screen.findByText("first.txt");
    await userEvent.type(field(), "look at this");
    await userEvent.click(screen.getByRole("button", { name: /Send/ }));
    expect(api.apiSendPrompt).toHaveBeenCalledTimes(1);
    await userEvent.type(field(), " and then this");
    drop("second.txt", "two");
    await screen.findByText("second.txt");
    await act(async () => answer("sent"));
    expect((field() as HTMLTextAreaElement).value).toBe("and then this");
    expect(screen.queryByText("first.txt")).toBeNull();
    expect(screen.getByText("second.txt")).toBeTruthy();
    expect(api.apiSendPrompt).toHaveBeenCalledWith("local", "s1", "look at this", [{ type: "resource", resource: { uri: "first.txt", mimeType: "text/plain", text: "one" } }]);
  });

  it("a dropped batch keeps the files it can take and names each one refused, reading none too large", async () => {
    view(ready);
    const column = field().closest(".relative")!.parentElement!.parentElement!.parentElement!;
    const hugeRead = vi.fn(async () => new ArrayBuffer(5_000_000));
    const files = [
      { name: "ok.txt", type: "text/plain", size: 2, arrayBuffer: async () => new TextEncoder().encode("ok").buffer },
      { name: "locked.txt", type: "text/plain", size: 10, arrayBuffer: async () => Promise.reject(new Error("permission denied")) },
      { name: "huge.log", type: "", size: 5_000_000, arrayBuffer: hugeRead },
    ];
    fireEvent.drop(column, { dataTransfer: { files, types: ["Files"] } });
    await screen.findByText("ok.txt");
    await vi.waitFor(() => expect(screen.getByRole("alert").textContent).toContain("locked.txt could not be read: permission denied"));
    expect(screen.getByRole("alert").textContent).toContain("huge.log is 4.8 MB — a message carries files up to 4 MB");
    expect(hugeRead).not.toHaveBeenCalled();
    expect(screen.queryByText("locked.txt")).toBeNull();
  });

  it("the palette: prefix matches first, arrows wrap, Enter chooses, Escape closes for this text", async () => {
    view(ready);
    await userEvent.type(field(), "/re");
    const options = () => within(screen.getByRole("listbox", { name: "The agent's commands" })).getAllByRole("option");
    expect(options().map((option) => option.textContent?.split(" ")[0]?.slice(0, 8))).toEqual(["/revieww", "/prepare"]);
    await userEvent.keyboard("{ArrowUp}");
    expect(options()[1]!.getAttribute("aria-selected")).toBe("true");
    await userEvent.keyboard("{ArrowDown}");
    expect(options()[0]!.getAttribute("aria-selected")).toBe("true");
    await userEvent.keyboard("{Enter}");
    expect((field() as HTMLTextAreaElement).value).toBe("/review ");
    expect(screen.getByText("what to look at")).toBeTruthy();
    expect(api.apiSendPrompt).not.toHaveBeenCalled();

    await userEvent.clear(field());
    await userEvent.type(field(), "/pre");
    await userEvent.keyboard("{Escape}");
    expect(screen.queryByRole("listbox")).toBeNull();
    await userEvent.type(field(), "p");
    expect(screen.getByRole("listbox")).toBeTruthy();
  });

  it("Enter on a command typed in full sends the text instead of choosing", async () => {
    api.apiSendPrompt.mockResolvedValue("sent");
    view(ready);
    await userEvent.type(field(), "/review{Enter}");
    expect(api.apiSendPrompt).toHaveBeenCalledWith("local", "s1", "/review", []);
  });

  it("a busy agent on a device without a queue: the field is disabled, Stop still offered", async () => {
    api.apiCancelTurn.mockResolvedValue(undefined);
    const busy = fold([["agent-update", { type: "prompt", id: "p", text: "go", by: "local" }]], ready);
    view(busy, { abilities: { ...allAbilities, canQueue: false } });
    expect(field().getAttribute("placeholder")).toBe("Coder is working…");
    expect((field() as HTMLTextAreaElement).disabled).toBe(true);
    await userEvent.click(screen.getByRole("button", { name: /Stop/ }));
    expect(api.apiCancelTurn).toHaveBeenCalledWith("local", "s1");
  });
});

describe("the view around the transcript", () => {
  it("an empty transcript invites the first message; an end reason shows only when the session cannot continue", () => {
    const { again } = view(fold([]));
    expect(screen.getByText(/Coder is ready\. Tell it what to do/)).toBeTruthy();
    const ended = { transcript: fold([["notice", "hello"]]), endReason: "the agent exited", running: false };
    again({ ...ended, canContinue: true });
    expect(screen.queryByText("the agent exited")).toBeNull();
    expect(screen.getByRole("textbox").getAttribute("placeholder")).toBe("Continue the conversation — Coder starts again when you send");
    again({ ...ended, canContinue: false });
    expect(screen.getByText("the agent exited")).toBeTruthy();
  });

  it("a dismissed notice stays hidden in this view only", async () => {
    const transcript = fold([["notice", "disk almost full"]]);
    view(transcript);
    await userEvent.click(screen.getByRole("button", { name: "Dismiss" }));
    expect(screen.queryByText("disk almost full")).toBeNull();
    cleanup();
    view(transcript);
    expect(screen.getByText("disk almost full")).toBeTruthy();
  });

  it("the context meter turns amber from 85% with the compaction warning", () => {
    view(fold([update({ sessionUpdate: "usage_update", used: 90_000, size: 100_000 })]));
    const meter = screen.getByText("90%").closest("[title]")!;
    expect(meter.getAttribute("data-warning")).toBe("true");
    expect(meter.getAttribute("title")).toBe("90% of the context — 90k of 100k tokens · the agent will compact or forget soon");
  });

  it("a stop reason reads as words", () => {
    view(fold([["agent-update", { type: "turn", stopReason: "max_tokens" }]]));
    expect(screen.getByText("Stopped: max tokens")).toBeTruthy();
  });

  it("Files lists changes before reads and opens a file in the viewer", async () => {
    api.apiGetSessionFile.mockResolvedValue({ bytes: new TextEncoder().encode("# Title"), contentType: "application/octet-stream" });
    const transcript = fold([
      update({ sessionUpdate: "tool_call", toolCallId: "r", title: "Read", kind: "read", status: "completed", locations: [{ path: "/home/u/p/a.ts" }] }),
      update({ sessionUpdate: "tool_call", toolCallId: "e", title: "Edit", kind: "edit", status: "completed", content: [{ type: "diff", path: "/home/u/p/notes.MD", oldText: "a", newText: "b" }] }),
    ]);
    view(transcript, { filesOpen: true });
    const panel = screen.getByRole("complementary", { name: "Files" });
    expect(within(panel).getAllByRole("heading").map((h) => h.textContent)).toEqual(["Files", "Changed", "Read"]);
    await userEvent.click(within(panel).getByRole("button", { name: "notes.MD" }));
    expect(api.apiGetSessionFile).toHaveBeenCalledWith("local", "s1", "/home/u/p/notes.MD");
    const dialog = await screen.findByRole("dialog");
    await within(dialog).findByText("Title");
    expect(within(dialog).getByText("/home/u/p/notes.MD · as it is now on this device · 7 B")).toBeTruthy();
  });
});

describe("long transcripts", () => {
  it("draw only their last items, and reach back for a tool call that is asked for", async () => {
    const reads = Array.from({ length: 140 }, (_, index) =>
      update({ sessionUpdate: "tool_call", toolCallId: `r${index}`, title: `Read f${index}`, kind: "read", status: "completed", locations: [{ path: `/home/u/p/f${index}.ts` }] }),
    );
    view(fold(reads), { filesOpen: true });
    expect(screen.queryByText("Read f0")).toBeNull();
    expect(screen.getByText("Read f139")).toBeTruthy();
    expect(document.querySelectorAll("[data-tool-status]").length).toBeLessThan(140);
    const row = screen.getByTitle("Open f0.ts").closest("li")!;
    fireEvent.click(within(row).getByText("Show the tool call"));
    expect(screen.getByText("Read f0")).toBeTruthy();
    expect(Element.prototype.scrollIntoView).toHaveBeenCalled();
  }, 30_000);

  it("Show on a waiting request far up draws it and scrolls it into view", async () => {
    const notices = Array.from({ length: 130 }, (_, index): readonly [string, unknown] => ["notice", `note ${index}`]);
    view(fold([permission, ...notices]));
    expect(document.getElementById("permission-r1")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Show" }));
    expect(document.getElementById("permission-r1")).not.toBeNull();
    expect(vi.mocked(Element.prototype.scrollIntoView).mock.contexts).toContain(document.getElementById("permission-r1"));
  }, 30_000);
});

// Keeps act() warnings about the late diff timers out of other files.
afterEach(() => act(() => undefined));
