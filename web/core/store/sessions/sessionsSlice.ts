// What the page knows about agent and terminal sessions on all devices, the tunnels overview,
// the session screen's target, the new-session composer and the grouping of session lists.

import { apiForgetSession, apiListSessions } from "@/core/api/sessions";
import { apiGetTunnels } from "@/core/api/tunnels";
import { sameSessionSummary, type SessionDevice, type SessionsAnswer, type SessionSummary } from "@/core/records/sessions";
import { availableList } from "../availableList";
import { sameValue } from "../keepEqual";
import { requestSequence } from "../sequence";
import type { SessionGrouping, SessionRef, SessionsSlice } from "./sessionsTypes";
import { readStored, SESSION_GROUPING_KEY, writeStored } from "../storage";
import type { SliceCreator } from "../types";

/** Only the exact text "project" chooses grouping by project. */
export const groupingFromStored = (stored: string | null): SessionGrouping => (stored === "project" ? "project" : "device");

function withoutSession(answer: SessionsAnswer, ref: SessionRef): SessionsAnswer {
  return {
    ...answer,
    devices: answer.devices.map((device) =>
      device.node === ref.node
        ? { ...device, sessions: device.sessions.filter((session) => session.identifier !== ref.identifier) }
        : device,
    ),
  };
}

/** `fresh` with each session the held record where it holds the same values; `held` when all are. */
function keptSessions(held: SessionSummary[], fresh: SessionSummary[]): SessionSummary[] {
  // Sessions mostly keep their places: each is looked for at its index first.
  let byIdentifier: Map<string, SessionSummary> | undefined;
  let all = held.length === fresh.length;
  const sessions = fresh.map((session, i) => {
    let before = held[i];
    if (before?.identifier !== session.identifier) {
      byIdentifier ??= new Map(held.map((s) => [s.identifier, s]));
      before = byIdentifier.get(session.identifier);
    }
    const same = before !== undefined && sameSessionSummary(before, session);
    if (!same || before !== held[i]) all = false;
    return same ? before! : session;
  });
  return all ? held : sessions;
}

const withoutSessions = (device: SessionDevice) => ({ ...device, sessions: null });

/**
 * An answer arrives for every change of any session and decodes thousands of records afresh.
 * Whatever holds the same values as the held answer stays the held object (each session, each
 * device, the policy, the whole answer), so the lists, their rows and the notification watcher
 * pass over what did not change by one comparison.
 */
export function keptAnswer(held: SessionsAnswer | null, fresh: SessionsAnswer): SessionsAnswer {
  if (!held) return fresh;
  const heldDevices = new Map(held.devices.map((device) => [device.node, device]));
  const policy = sameValue(held.policy, fresh.policy) ? held.policy : fresh.policy;
  let all = policy === held.policy && held.devices.length === fresh.devices.length;
  const devices = fresh.devices.map((device, d) => {
    const before = heldDevices.get(device.node);
    const sessions = before ? keptSessions(before.sessions, device.sessions) : device.sessions;
    const same = before !== undefined && sessions === before.sessions && sameValue(withoutSessions(before), withoutSessions(device));
    if (!same || before !== held.devices[d]) all = false;
    return same ? before! : sessions === device.sessions ? device : { ...device, sessions };
  });
  return all ? held : { policy, devices };
}

export const sessionsSlice: SliceCreator<SessionsSlice> = (set, get, deps) => {
  // A channel payload is newer than any load still in flight, and so is a later load.
  const sessionList = availableList(set, "sessions", "sessionsAvailability", async () => keptAnswer(get().sessions, await apiListSessions()));
  const tunnelLoads = requestSequence();
  return {
    sessions: null,
    sessionsAvailability: "loading",
    tunnels: null,
    openSession: null,
    composingSession: false,
    newSessionKind: "agent",
    newSessionNode: null,
    sessionGrouping: groupingFromStored(readStored(deps.storage, SESSION_GROUPING_KEY)),

    applySessions: (answer) => sessionList.apply(keptAnswer(get().sessions, answer)),
    applyTunnels: (overview) => {
      tunnelLoads.invalidate();
      set({ tunnels: overview });
    },
    loadSessions: sessionList.load,
    loadTunnels: async () => {
      const ticket = tunnelLoads.next();
      try {
        const tunnels = await apiGetTunnels();
        if (tunnelLoads.isCurrent(ticket)) set({ tunnels });
      } catch {
        // The last overview stays shown.
      }
    },
    showSession: (ref) => set({ openSession: ref, screen: "session", composingSession: false }),
    startNewSession: (kind = "agent", node) =>
      set({ screen: "sessions", composingSession: true, newSessionKind: kind, newSessionNode: node ?? null }),
    closeNewSession: () => set({ composingSession: false }),
    setSessionGrouping: (grouping) => {
      writeStored(deps.storage, SESSION_GROUPING_KEY, grouping);
      set({ sessionGrouping: grouping });
    },
    forgetSession: async (ref) => {
      await apiForgetSession(ref.node, ref.identifier);
      const { openSession, screen, sessions } = get();
      if (openSession?.node === ref.node && openSession.identifier === ref.identifier && screen === "session") {
        set({ openSession: null, screen: "sessions" });
      }
      // Only this device's list is known to have lost the session; other devices report it
      // themselves with the next answer.
      if (sessions?.devices.some((device) => device.node === ref.node && device.thisDevice)) {
        sessionList.invalidate();
        set({ sessions: withoutSession(sessions, ref) });
      }
    },
  };
};
