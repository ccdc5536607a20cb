// @vitest-environment jsdom
import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { describe, expect, it, onTestFinished, vi } from "vitest";
import { apiListToolServers } from "@/core/api/toolServers";
import { useAppStore } from "@/core/store";
import { toolServerState } from "@/test/daemon/toolServers";
import { fillInLayoutApis, useScreenHarness } from "@/test/agents/componentTesting";
import { until } from "@/test/store/storeTesting";
import { JOB_POLL_MS } from "../shared/useJobPolling";
import { ToolServersScreen } from "./ToolServersScreen";

// The list loads the screen starts, counted as it starts them.
vi.mock("@/core/api/toolServers", async (importOriginal) => {
  const real = await importOriginal<typeof import("@/core/api/toolServers")>();
  return { ...real, apiListToolServers: vi.fn(real.apiListToolServers) };
});

fillInLayoutApis();
const harness = useScreenHarness();
const tools = () => toolServerState(harness.daemon.state.fixtures);
const noChannel = () => harness.daemon.script({ path: "/api/events", reply: { status: 404, body: "404 page not found" } });
const card = async (id: string) => within(await screen.findByTestId(`tool-server-${id}`));
const lists = () => harness.daemon.log.filter((r) => r.method === "GET" && r.path === "/api/tool-servers").length;
const loadsStarted = () => vi.mocked(apiListToolServers).mock.calls.length;

describe("the Tools screen", () => {
  it("shows each server's state, origin, needs and the servers other devices share", async () => {
    noChannel();
    render(<ToolServersScreen />);
    const files = await card("filesystem");
    expect(files.getByText("Curated")).toBeTruthy();
    expect(files.getByText(/^Running · 11 tools · npx -y /)).toBeTruthy();
    expect(files.getByText("@modelcontextprotocol/server-filesystem 2025.1.1")).toBeTruthy();
    const github = await card("github");
    expect(github.getByText("Off · https://api.github.test/mcp/")).toBeTruthy();
    expect(github.getByText("Unverified · github")).toBeTruthy();
    expect((github.getByRole("switch", { name: "Share with this space" }) as HTMLButtonElement).disabled).toBe(true);
    const search = await card("search");
    expect(search.getByText("Custom")).toBeTruthy();
    expect(search.getByText("Needs Ollama running")).toBeTruthy();
    expect(search.getByText("exited with status 1 three times in a row").getAttribute("title")).toBe("error: cannot reach the embedding model");
    const notes = await card("notes");
    expect(notes.getByText("Not installed · notes-mcp --stdio")).toBeTruthy();
    expect(notes.queryByRole("switch")).toBeNull();
    expect(screen.getByText("Shared by your other devices")).toBeTruthy();
    expect(screen.getByText("on old-laptop · 3 tools · offline")).toBeTruthy();
  });

  it("says the daemon is too old without the endpoint, and keeps looking after another failure", async () => {
    noChannel();
    harness.daemon.script({ path: "/api/tool-servers", times: 1, reply: { status: 404, body: "404 page not found" } });
    const { unmount } = render(<ToolServersScreen />);
    await screen.findByText("This device’s Tesselyn is older than tool servers — update it to add and share them here.");
    unmount();
    harness.daemon.script({ path: "/api/tool-servers", times: 1, reply: { status: 500, body: "boom" } });
    render(<ToolServersScreen />);
    await waitFor(() => expect(lists()).toBe(2));
    expect(screen.getByText("Looking at this device…")).toBeTruthy();
  });

  it("shares, switches off and removes after asking", async () => {
    render(<ToolServersScreen />);
    const files = await card("filesystem");
    fireEvent.click(files.getByRole("switch", { name: "Share with this space" }));
    await files.findByText(/^Shared\. Every device in this space can use it/);
    expect(files.queryByRole("button", { name: "Remove" })).toBeNull();
    const on = files.getByRole("switch", { name: "On" }) as HTMLButtonElement;
    await waitFor(() => expect(on.disabled).toBe(false));
    fireEvent.click(on);
    await files.findByText(/^Off · /);
    expect(files.queryByText(/^Shared\./)).toBeNull();

    const search = await card("search");
    fireEvent.click(search.getByRole("button", { name: "Remove" }));
    const dialog = within(await screen.findByRole("dialog"));
    dialog.getByText("Its settings, typed environment and header values included, are deleted.");
    fireEvent.click(dialog.getByRole("button", { name: "Remove" }));
    await waitFor(() => expect(screen.queryByTestId("tool-server-search")).toBeNull());
    expect(tools().servers.map((s) => s.identifier)).not.toContain("search");
  });

  it("shows the daemon's refusal on the card", async () => {
    noChannel();
    harness.daemon.script({ method: "POST", path: "/api/tool-servers/filesystem/stop", reply: { status: 409, body: '{"error":"an agent is using it"}', contentType: "application/json" } });
    render(<ToolServersScreen />);
    const files = await card("filesystem");
    fireEvent.click(files.getByRole("button", { name: "Stop" }));
    await files.findByText("an agent is using it");
  });

  it("installs through the plan dialog, and without the channel reloads every 1,500 ms until the job ends", async () => {
    // The screen's timers follow the clock, and the test can move them on at once.
    vi.useFakeTimers({ toFake: ["setInterval", "clearInterval"], shouldAdvanceTime: true });
    onTestFinished(() => void vi.useRealTimers());
    const earlier = loadsStarted();
    noChannel();
    render(<ToolServersScreen />);
    fireEvent.click((await card("notes")).getByRole("button", { name: "Install" }));
    const dialog = within(await screen.findByRole("dialog"));
    dialog.getByText("Install Notes");
    dialog.getByText("Apache-2.0 — read from the package.");
    fireEvent.click(dialog.getByRole("button", { name: "Run install" }));
    await dialog.findByText("Installed.", undefined, { timeout: 8_000 });
    // Every effect of the render that shows the end has run: the screen's timer is gone from here on.
    await act(async () => undefined);
    const after = loadsStarted() - earlier;
    await until(() => lists() === after, "every load started to reach the daemon");
    expect(after).toBeGreaterThanOrEqual(3);
    act(() => void vi.advanceTimersByTime(2 * JOB_POLL_MS));
    expect(loadsStarted() - earlier).toBe(after);
    expect(lists()).toBe(after);
    fireEvent.click(dialog.getByRole("button", { name: "Done" }));
    await (await card("notes")).findByText(/^Ready/);
  });

  it("reloads every 1,500 ms while an install runs and the channel is down", async () => {
    render(<ToolServersScreen />);
    const notes = await card("notes");
    await waitFor(() => expect(harness.daemon.events.openCount()).toBe(1));
    // The channel is live: the list it carries (here without the other devices' servers) shows.
    const list = (await (await fetch(`${harness.daemon.url}/api/tool-servers`)).json()) as Record<string, unknown>;
    harness.daemon.events.publish("toolServers", { ...list, fleetToolServers: [] });
    await waitFor(() => expect(screen.queryByText("Shared by your other devices")).toBeNull());
    // The stream breaks and every reconnection fails: only loads can follow the job now.
    harness.daemon.script({ path: "/api/events", reply: { status: 503, body: "restarting" } });
    harness.daemon.events.cutAll();
    await waitFor(() => expect(harness.daemon.log.filter((r) => r.path.startsWith("/api/events")).length).toBeGreaterThan(1));
    fireEvent.click(notes.getByRole("button", { name: "Install" }));
    const dialog = within(await screen.findByRole("dialog"));
    fireEvent.click(dialog.getByRole("button", { name: "Run install" }));
    await dialog.findByText("Installed.", undefined, { timeout: 8_000 });
    expect(lists()).toBeGreaterThanOrEqual(3);
  });

  it("follows the channel: a change the daemon publishes shows without a reload", async () => {
    render(<ToolServersScreen />);
    await card("filesystem");
    await waitFor(() => expect(harness.daemon.events.openCount()).toBe(1));
    tools().servers[0]!.running = false;
    harness.daemon.events.publish("toolServers", {
      toolServers: [{ identifier: "filesystem", displayName: "Files", installed: true, origin: "curated" }],
      fleetToolServers: [],
    });
    await waitFor(() => expect(screen.queryByTestId("tool-server-github")).toBeNull());
    expect(screen.queryByText("Shared by your other devices")).toBeNull();
    expect(useAppStore.getState()).not.toHaveProperty("toolServers");
  });
});
