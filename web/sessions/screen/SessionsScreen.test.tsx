// @vitest-environment jsdom
import { cleanup, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { decodeSessionsAnswer } from "@/core/records/sessions";
import { useAppStore } from "@/core/store";
import { groupSessions } from "../list/grouping";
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
