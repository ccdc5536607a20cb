// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { decodeSessionsAnswer } from "@/core/records/sessions";
import { useAppStore } from "@/core/store";
import { ListLayoutContext, type ListLayout } from "@/core/ui/windowed-list";
import { groupSessions } from "../list/grouping";
import { SessionPortButton } from "../ports/SessionPortButton";
import { sessionStateLine } from "./SessionRow";
import { SessionsScreen } from "./SessionsScreen";

const initial = useAppStore.getState();
const now = Date.parse("2025-05-01T12:00:00Z");

describe("a session row's state line", () => {
  const line = (session: Record<string, unknown>) => {
    const answer = decodeSessionsAnswer({ devices: [{ node: "desk", sessions: [{ identifier: "s", ...session }] }] });
    return sessionStateLine(groupSessions(answer, "device")[0]!.entries[0]!, now);
  };
  it.each([
    [{ state: "running", callerName: "phone", attachedClients: 2 }, "running · started from phone · 2 watching"],
    [{ state: "failed", interrupted: true, endedAt: "2025-05-01T11:00:00Z" }, "interrupted — its device's Tesselyn stopped · 1 h ago"],
    [{ state: "killed", reason: "ended by the user" }, "ended by the user"],
    [{ state: "exited" }, "exited"],
  ])("%o reads %s", (session, expected) => expect(line(session)).toBe(expected));
});

describe("the sessions screen", () => {
  beforeEach(() => {
    useAppStore.setState({ ...initial, loadSessions: vi.fn(async () => undefined), openSetupGuide: vi.fn() }, true);
  });
  afterEach(cleanup);

  it("asks for the sessions until they are ready, and says when the daemon is older than sessions", () => {
    useAppStore.setState({ sessionsAvailability: "missing" });
    render(<SessionsScreen />);
    expect(useAppStore.getState().loadSessions).toHaveBeenCalledTimes(1);
    expect(screen.getByText(/older than sessions/).textContent).toBe(
      "This device’s Tesselyn is older than sessions — update it to start agents on your other devices.",
    );
  });

  it("warns when other devices cannot start sessions here, and invites a first session", () => {
    useAppStore.setState({
      sessionsAvailability: "ready",
      sessions: decodeSessionsAnswer({
        devices: [
          { node: "desk", thisDevice: true, supported: true, enabled: true, online: true, unavailableReason: "the relay is off" },
          { node: "atlas", supported: true, enabled: true, online: true },
        ],
      }),
    });
    render(<SessionsScreen />);
    expect(useAppStore.getState().loadSessions).not.toHaveBeenCalled();
    expect(screen.getByText(/can’t start sessions/).textContent).toBe(
      "Your other devices can’t start sessions on this one — the relay is off.",
    );
    expect(screen.getByText(/Start an agent on/).textContent).toBe(
      "Start an agent on desk, atlas and drive it from here — or from your phone.",
    );
  });
});

describe("the sessions screen's long list", () => {
  const sessions = (node: string) =>
    Array.from({ length: 100 }, (_, i) => ({ identifier: `${node}-${i}`, agent: "codex", state: "killed", workspace: "/w/site", startedAt: new Date(Date.UTC(2025, 0, 1, 0, 100 - i)).toISOString() }));
  // Headings 30 px, rows 80: the second group's heading sits at 30 + 100 × 80 = 8,030 px.
  const layout = (top: number): ListLayout => ({ viewport: () => ({ top, height: 400 }), measure: (item) => (item.querySelector("h2") ? 30 : 80) });
  beforeEach(() => {
    useAppStore.setState({
      ...initial,
      loadSessions: vi.fn(async () => undefined),
      sessionsAvailability: "ready",
      sessions: decodeSessionsAnswer({ devices: [{ node: "desk", thisDevice: true, online: true, sessions: sessions("desk") }, { node: "atlas", online: false, sessions: sessions("atlas") }] }),
    }, true);
  });
  afterEach(cleanup);

  it("draws the rows around the view, each group's rows in one card under its heading", () => {
    render(
      <ListLayoutContext.Provider value={layout(7_900)}>
        <SessionsScreen />
      </ListLayoutContext.Provider>,
    );
    const items = screen.getAllByRole("listitem");
    expect(items.length).toBeLessThan(30);
    expect(items.every((item) => item.getAttribute("aria-setsize") === "202")).toBe(true);
    const heading = screen.getByRole("heading", { name: /atlas/ });
    expect(heading.textContent).toBe("atlasoffline");
    const headingItem = heading.closest<HTMLElement>("[role=listitem]")!;
    expect(headingItem.getAttribute("aria-posinset")).toBe("102");
    expect(headingItem.style.top).toBe("8030px");
    // The card closes above the heading and opens again under it.
    const before = headingItem.previousElementSibling!.firstElementChild!;
    const after = headingItem.nextElementSibling!.firstElementChild!;
    expect(before.querySelector("[data-session]")!.getAttribute("data-session")).toBe("desk-99");
    expect(before.className).toContain("rounded-b-xl");
    expect(after.querySelector("[data-session]")!.getAttribute("data-session")).toBe("atlas-0");
    expect(after.className).toContain("rounded-t-xl");
    expect(screen.queryByRole("heading", { name: /desk/ })).toBeNull();
  });
});

describe("a session's port button", () => {
  afterEach(() => {
    cleanup();
    vi.restoreAllMocks();
  });
  it("opens the local address of a server on this device without a tunnel", async () => {
    const open = vi.spyOn(window, "open").mockReturnValue(null);
    const fetch = vi.spyOn(globalThis, "fetch");
    render(<SessionPortButton session={{ node: "desk", identifier: "s1", agent: "codex" }} onThisDevice port={5173} onFailure={() => undefined} />);
    const button = screen.getByRole("button", { name: ":5173" });
    expect(button.getAttribute("title")).toBe("The server Codex started on port 5173");
    fireEvent.click(button);
    await waitFor(() => expect(open).toHaveBeenCalledWith("http://localhost:5173", "_blank", "noopener,noreferrer"));
    expect(fetch).not.toHaveBeenCalled();
  });
});
