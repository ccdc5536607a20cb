// @vitest-environment jsdom
import { fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { useAppStore } from "@/core/store";
import { toolServerState } from "@/test/daemon/toolServers";
import { fillInLayoutApis, useScreenHarness } from "@/test/agents/componentTesting";
import { AddToolServerDialog } from "./AddToolServerDialog";

fillInLayoutApis();
const harness = useScreenHarness();
const tools = () => toolServerState(harness.daemon.state.fixtures);
const posts = (path: string) =>
  harness.daemon.log.filter((r) => r.method === "POST" && r.path === path).map((r) => JSON.parse(r.body) as unknown);
const button = (name: string) => screen.getByRole("button", { name }) as HTMLButtonElement;

function open() {
  const onClose = vi.fn();
  const onAdded = vi.fn();
  render(<AddToolServerDialog onClose={onClose} onAdded={onAdded} />);
  return { onClose, onAdded };
}

function tab(name: string) {
  const trigger = screen.getByRole("tab", { name });
  fireEvent.mouseDown(trigger);
  fireEvent.click(trigger);
}

async function search(text: string) {
  fireEvent.change(screen.getByLabelText("Search"), { target: { value: text } });
  fireEvent.click(button("Search"));
  await waitFor(() => expect(button("Search").disabled).toBe(false));
}

describe("adding from the registry", () => {
  it("adds a picked option with only the fields typed, the secret as a password, and marks it added", async () => {
    const { onAdded } = open();
    await search("  notes ");
    expect(harness.daemon.log.at(-1)!.path).toBe("/api/tool-servers/registry?search=notes");
    const result = within(await screen.findByTestId("registry-io.acme/notes"));
    result.getByText("Unverified · acme");
    result.getByText("oci acme/notes — containers are not supported here");
    expect(result.getAllByRole("button", { name: "Add" })).toHaveLength(1);
    fireEvent.click(result.getByRole("button", { name: "Add" }));
    const token = screen.getByLabelText(/NOTES_TOKEN/) as HTMLInputElement;
    expect(token.type).toBe("password");
    expect((screen.getByLabelText(/NOTES_REGION/) as HTMLInputElement).placeholder).toBe("eu");
    expect(button("Add to this device").disabled).toBe(true);
    fireEvent.change(token, { target: { value: "  s3cret-value " } });
    fireEvent.click(button("Add to this device"));
    await result.findByText("Added");
    expect(posts("/api/tool-servers")).toEqual([
      { registry: { name: "io.acme/notes", version: "1.2.0", option: 0, environment: { NOTES_TOKEN: "  s3cret-value " }, headers: {} } },
    ]);
    expect(onAdded).toHaveBeenCalledTimes(1);
    expect(result.queryByRole("button", { name: "Add" })).toBeNull();
    const added = tools().servers.at(-1)!;
    expect(tools().secrets.get(added.identifier)!.environment).toEqual({ NOTES_TOKEN: "  s3cret-value " });
    const listed = await fetch("http://127.0.0.1:36121/api/tool-servers").then((r) => r.text());
    expect(listed).not.toContain("s3cret-value");
    expect(listed).toContain('"NOTES_TOKEN":{"set":true}');
    expect(JSON.stringify(useAppStore.getState())).not.toContain("s3cret-value");
  });

  it("sends an empty search for blanks, says when nothing matches, and shows a refusal", async () => {
    open();
    await search("   ");
    expect(harness.daemon.log.at(-1)!.path).toBe("/api/tool-servers/registry?search=");
    await screen.findByText("Acme Notes");
    expect(screen.getByText("io.bare/empty")).toBeTruthy();
    await search("zzz");
    screen.getByText("Nothing matches.");
    harness.daemon.script({ path: "/api/tool-servers/registry", reply: { status: 502, body: '{"error":"the registry did not answer"}', contentType: "application/json" } });
    await search("x");
    screen.getByText("the registry did not answer");
  });
});

describe("importing", () => {
  it("imports the chosen servers and shows why the daemon refused one after the new scan", async () => {
    const { onAdded } = open();
    tab("Import");
    fireEvent.click(button("Scan this device"));
    const linear = within(await screen.findByTestId("candidate-cursor/linear"));
    screen.getByText("Windsurf is not installed here.");
    linear.getByText("Off in Cursor");
    const everything = within(screen.getByTestId("candidate-claude-desktop/everything"));
    everything.getByText(
      "@modelcontextprotocol/server-everything 2025.1.1 — pinned to today's version · installs with npm install -g @modelcontextprotocol/server-everything@2025.1.1",
    );
    expect((screen.getByRole("checkbox", { name: "broken" }) as HTMLButtonElement).disabled).toBe(true);
    expect((screen.getByRole("checkbox", { name: "filesystem" }) as HTMLButtonElement).disabled).toBe(true);
    expect(button("Import selected").disabled).toBe(true);
    fireEvent.click(screen.getByRole("checkbox", { name: "everything" }));
    fireEvent.click(screen.getByRole("checkbox", { name: "linear" }));
    fireEvent.click(button("Import 2 selected"));
    await linear.findByText("the address answered 401 — sign in to Linear in Cursor first");
    // The refusal shows as soon as the import answers; the new scan's answer comes after it.
    await within(screen.getByTestId("candidate-claude-desktop/everything")).findByText("Already added");
    expect(posts("/api/tool-servers/import")).toEqual([{ candidates: ["claude-desktop/everything", "cursor/linear"] }]);
    expect(posts("/api/tool-servers/import/scan")).toHaveLength(2);
    expect(onAdded).toHaveBeenCalledTimes(1);
    expect(button("Scan again")).toBeTruthy();
    expect(button("Import selected").disabled).toBe(true);
  });
});

describe("adding by hand", () => {
  it("adds a command with its argument lines and environment pairs, then closes", async () => {
    const { onClose, onAdded } = open();
    tab("Custom");
    expect(button("Add").disabled).toBe(true);
    fireEvent.change(screen.getByLabelText("Name"), { target: { value: " Notes search " } });
    fireEvent.change(screen.getByLabelText("Command"), { target: { value: " /usr/local/bin/notes-mcp " } });
    fireEvent.change(screen.getByLabelText("Arguments, one per line"), { target: { value: "--stdio\n\n --verbose " } });
    fireEvent.change(screen.getByLabelText(/^Environment/), { target: { value: "TOKEN = abc\n=x\nbad" } });
    fireEvent.click(button("Add"));
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(onAdded).toHaveBeenCalledTimes(1);
    expect(posts("/api/tool-servers")).toEqual([
      {
        custom: {
          displayName: "Notes search",
          transport: { type: "stdio", command: "/usr/local/bin/notes-mcp", arguments: ["--stdio", "--verbose"], environment: { TOKEN: "abc" } },
        },
      },
    ]);
  });

  it("adds an address with its headers, and shows a refusal without closing", async () => {
    const { onClose } = open();
    tab("Custom");
    fireEvent.click(button("An address"));
    fireEvent.change(screen.getByLabelText("Name"), { target: { value: "Remote" } });
    fireEvent.change(screen.getByLabelText("Address"), { target: { value: "https://mcp.example.com/mcp" } });
    fireEvent.change(screen.getByLabelText(/^Headers/), { target: { value: "Authorization: Bearer a:b" } });
    harness.daemon.script({ method: "POST", path: "/api/tool-servers", times: 1, reply: { status: 400, body: '{"error":"that address is not an MCP endpoint"}', contentType: "application/json" } });
    fireEvent.click(button("Add"));
    await screen.findByText("that address is not an MCP endpoint");
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.click(button("Add"));
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(posts("/api/tool-servers").at(-1)).toEqual({
      custom: { displayName: "Remote", transport: { type: "http", url: "https://mcp.example.com/mcp", headers: { Authorization: "Bearer a:b" } } },
    });
  });

  it("shows every note and warning of a scan, the same text twice included, across scans", async () => {
    const scans = [
      { notes: ["VS Code is not installed here.", "VS Code is not installed here."], warnings: ["reads ~/.ssh", "reads ~/.ssh"] },
      { notes: ["Cursor's file is unreadable.", "VS Code is not installed here.", "Cursor's file is unreadable."], warnings: ["reads ~/.ssh", "sends telemetry", "reads ~/.ssh"] },
    ];
    const candidate = { ...tools().candidates[0]!, identifier: "cursor/linear", name: "linear" };
    const errors = vi.spyOn(console, "error");
    open();
    tab("Import");
    for (const [index, scan] of scans.entries()) {
      harness.daemon.script({
        method: "POST",
        path: "/api/tool-servers/import/scan",
        times: 1,
        reply: { status: 200, contentType: "application/json", body: JSON.stringify({ notes: scan.notes, candidates: [{ ...candidate, warnings: scan.warnings }] }) },
      });
      fireEvent.click(button(index === 0 ? "Scan this device" : "Scan again"));
      await waitFor(() => expect(screen.queryAllByText(scan.notes[0]!)).toHaveLength(scan.notes.filter((n) => n === scan.notes[0]).length));
      for (const text of [...scan.notes, ...scan.warnings]) {
        const want = [...scan.notes, ...scan.warnings].filter((t) => t === text).length;
        expect(screen.getAllByText(text)).toHaveLength(want);
      }
    }
    expect(errors.mock.calls.filter((call) => String(call[0]).includes("same key"))).toEqual([]);
    errors.mockRestore();
  });
});
