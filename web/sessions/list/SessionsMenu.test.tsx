// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ApiError } from "@/core/transport/errors";
import { decodeSessionsAnswer } from "@/core/records/sessions";
import { decodeStatusAnswer } from "@/core/records/status";
import { useAppStore } from "@/core/store";
import { ListLayoutContext, type ListLayout } from "@/core/ui/windowed-list";
import { InlineRenameField } from "@/core/ui/inline-rename-field";
import { SessionList } from "./SessionList";
import { SessionsMenu } from "./SessionsMenu";

const initial = useAppStore.getState();
const answer = decodeSessionsAnswer({
  devices: [
    {
      node: "local",
      thisDevice: true,
      online: true,
      supported: true,
      enabled: true,
      sessions: [
        { identifier: "r1", agent: "codex", state: "running", workspace: "/w/site", awaitingPermission: true, startedAt: "2025-05-01T09:00:00Z" },
        { identifier: "e1", agent: "codex", state: "killed", workspace: "/w/site", startedAt: "2025-05-01T08:00:00Z" },
      ],
    },
    {
      node: "atlas",
      online: false,
      sessions: [
        { identifier: "e2", agent: "claude-code", state: "failed", workspace: "/srv/x", interrupted: true, startedAt: "2025-05-01T07:00:00Z" },
        { identifier: "sub", agent: "claude-code", state: "running", parentIdentifier: "e2", label: "tests", working: true },
      ],
    },
  ],
});

beforeEach(() => {
  useAppStore.setState({ ...initial, sessions: answer, sessionsAvailability: "ready", sessionGrouping: "device" }, true);
});
afterEach(cleanup);

const openMenu = (name: string) => {
  const trigger = screen.getByRole("button", { name });
  fireEvent.keyDown(trigger, { key: "Enter" });
};

describe("the sessions menu", () => {
  it("clears ended sessions one after the other, stays open with each device's failure, and retries only those", async () => {
    let atlasOffline = true;
    const forgetSession = vi.fn(async (ref: { node: string; identifier: string }) => {
      if (ref.identifier === "e2" && atlasOffline) throw new ApiError("atlas is offline", 502, {});
    });
    useAppStore.setState({ forgetSession });
    render(<SessionsMenu />);
    openMenu("Group and clear");
    fireEvent.click(await screen.findByRole("menuitem", { name: /Clear ended sessions/ }));
    expect(await screen.findByText("Clear 2 ended sessions?")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Clear" }));
    expect(await screen.findByText("atlas: atlas is offline")).toBeTruthy();
    expect(forgetSession.mock.calls.map(([ref]) => ref.identifier)).toEqual(["e1", "e2"]);
    // The session already forgotten is not asked for again.
    expect(screen.getByText("Clear 1 ended session?")).toBeTruthy();
    atlasOffline = false;
    fireEvent.click(screen.getByRole("button", { name: "Clear" }));
    await waitFor(() => expect(screen.queryByText("Clear 1 ended session?")).toBeNull());
    expect(forgetSession.mock.calls.map(([ref]) => ref.identifier)).toEqual(["e1", "e2", "e2"]);
  });

  it("sets the grouping, and offers no new session without a device that accepts one", async () => {
    render(<SessionsMenu />);
    openMenu("Group and clear");
    fireEvent.click(await screen.findByRole("menuitemradio", { name: /Project/ }));
    expect(useAppStore.getState().sessionGrouping).toBe("project");
    fireEvent.click(screen.getByRole("button", { name: "New session" }));
    expect(useAppStore.getState()).toMatchObject({ composingSession: true, newSessionKind: "agent", newSessionNode: null });
    act(() => useAppStore.setState({ sessions: null }));
    expect((screen.getByRole("button", { name: "New session" }) as HTMLButtonElement).disabled).toBe(true);
  });
});

describe("the sidebar's session list", () => {
  it("shows each session's title, state and dot, and opens it", () => {
    useAppStore.setState({ screen: "session", openSession: { node: "local", identifier: "e1" } });
    render(<SessionList />);
    const rows = screen.getAllByRole("button", { name: /·/ }).map((b) => b.textContent);
    expect(rows).toEqual([
      "Codex · sitewaiting for you",
      expect.stringMatching(/^Codex · siteended /),
      "Main · Claude Code · xinterrupted",
      "tests · sub-agentworking…",
    ]);
    expect(screen.getByText("atlas").parentElement!.textContent).toContain("· offline");
    expect(screen.getAllByRole("button", { current: "page" }).map((b) => b.textContent)).toEqual([rows[1]]);
    fireEvent.click(screen.getAllByRole("button", { name: /waiting for you/ })[0]!);
    expect(useAppStore.getState()).toMatchObject({ screen: "session", openSession: { node: "local", identifier: "r1" } });
  });

  it.each([
    { listedAs: "desk", opened: "local" },
    { listedAs: "local", opened: "desk" },
    { listedAs: "desk", opened: "desk" },
  ])("marks the open session when this device is listed as $listedAs and opened as $opened", ({ listedAs, opened }) => {
    const here = decodeSessionsAnswer({
      devices: [
        { node: listedAs, thisDevice: true, online: true, sessions: [{ identifier: "e1", agent: "codex", state: "killed", workspace: "/w/site" }] },
        { node: "atlas", online: true, sessions: [{ identifier: "e1", agent: "codex", state: "killed", workspace: "/w/other" }] },
      ],
    });
    useAppStore.setState({ sessions: here, status: decodeStatusAnswer({ hostname: "desk" }), screen: "session", openSession: { node: opened, identifier: "e1" } });
    render(<SessionList />);
    const marked = screen.getAllByRole("button", { current: "page" });
    expect(marked).toHaveLength(1);
    expect(marked[0]!.textContent).toContain("site");
  });

  it("says where sessions will appear when there are none", () => {
    useAppStore.setState({ sessions: null });
    render(<SessionList />);
    expect(screen.getByText("Agents and terminals you start on any device appear here.")).toBeTruthy();
  });

  it("refuses to delete a running session and asks before deleting an ended one", async () => {
    const forgetSession = vi.fn(async () => undefined);
    useAppStore.setState({ forgetSession });
    render(<SessionList />);
    const mores = screen.getAllByRole("button", { name: "More" });
    fireEvent.keyDown(mores[0]!, { key: "Enter" });
    const refused = await screen.findByRole("menuitem", { name: /Delete from history/ });
    expect(refused.getAttribute("aria-disabled")).toBe("true");
    expect(refused.getAttribute("title")).toBe("End the session first");
    fireEvent.keyDown(refused, { key: "Escape" });
    await waitFor(() => expect(screen.queryByRole("menu")).toBeNull());
    fireEvent.keyDown(screen.getAllByRole("button", { name: "More" })[1]!, { key: "Enter" });
    fireEvent.click(await screen.findByRole("menuitem", { name: /Delete from history/ }));
    expect(await screen.findByText("Codex in site on This device — its transcript is removed from that device for good.")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Delete" }));
    await waitFor(() => expect(forgetSession).toHaveBeenCalledWith({ node: "local", identifier: "e1" }));
  });
});

describe("a long sidebar session list", () => {
  const many = decodeSessionsAnswer({
    devices: [
      {
        node: "local",
        thisDevice: true,
        online: true,
        sessions: Array.from({ length: 200 }, (_, i) => ({
          identifier: `s${i}`,
          agent: "codex",
          state: "killed",
          workspace: "/w/site",
          startedAt: new Date(Date.UTC(2025, 0, 1, 0, 200 - i)).toISOString(),
        })),
      },
    ],
  });
  // A 300 px view; the heading is 18 px, each row 48.
  let top = 0;
  const layout: ListLayout = { viewport: () => ({ top, height: 300 }), measure: (item) => (item.querySelector("[data-group]") ? 18 : 48) };
  const renderList = () =>
    render(
      <ListLayoutContext.Provider value={layout}>
        <SessionList />
      </ListLayoutContext.Provider>,
    );
  const drawnSessions = () => screen.getAllByRole("listitem").map((item) => item.getAttribute("aria-posinset"));
  afterEach(() => {
    top = 0;
    Reflect.deleteProperty(Element.prototype, "scrollIntoView");
  });

  it("draws a screenful and what lies near it, and tells the whole count", () => {
    useAppStore.setState({ sessions: many });
    renderList();
    const drawn = drawnSessions();
    expect(drawn.length).toBeGreaterThan(300 / 48);
    expect(drawn.length).toBeLessThan(40);
    expect(drawn[0]).toBe("1");
    expect(screen.getAllByRole("listitem").every((item) => item.getAttribute("aria-setsize") === "201")).toBe(true);
    expect(screen.getByRole("list", { name: "Sessions" }).style.height).toBe(`${18 + 200 * 48}px`);
  });

  it("brings the open session into view, far down as it is", () => {
    const scrolled = vi.fn(function (this: HTMLElement) {
      top = parseFloat(this.style.top);
    });
    Element.prototype.scrollIntoView = scrolled;
    useAppStore.setState({ sessions: many, screen: "session", openSession: { node: "local", identifier: "s190" } });
    renderList();
    const row = screen.getByRole("button", { current: "page" });
    expect(row.textContent).toMatch(/^Codex · site/);
    expect(row.closest("[role=listitem]")!.getAttribute("aria-posinset")).toBe("192");
    expect(scrolled).toHaveBeenCalledTimes(1);
    expect(drawnSessions()).not.toContain("1");
  });
});

describe("the inline rename field", () => {
  it.each([
    ["Enter keeps the trimmed text", (field: HTMLElement) => {
      fireEvent.change(field, { target: { value: "  New name " } });
      fireEvent.keyDown(field, { key: "Enter" });
      fireEvent.blur(field);
    }, ["New name"]],
    ["Escape after typing keeps nothing", (field: HTMLElement) => {
      fireEvent.change(field, { target: { value: "Other" } });
      fireEvent.keyDown(field, { key: "Escape" });
    }, [null]],
    ["leaving it unchanged keeps nothing", (field: HTMLElement) => {
      fireEvent.change(field, { target: { value: " Old " } });
      fireEvent.blur(field);
    }, [null]],
    ["leaving it changed keeps the text", (field: HTMLElement) => {
      fireEvent.change(field, { target: { value: "Newer" } });
      fireEvent.blur(field);
    }, ["Newer"]],
  ] as const)("%s", (_name, act, expected) => {
    const onFinish = vi.fn();
    render(<InlineRenameField initial="Old" onFinish={onFinish} />);
    const field = screen.getByRole("textbox", { name: "Name" });
    expect(field.getAttribute("maxlength")).toBe("60");
    act(field);
    expect(onFinish.mock.calls.map(([name]) => name)).toEqual(expected);
  });
});
