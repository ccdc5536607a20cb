// The sessions slice's state and actions, with the references and choices they name, apart from
// their implementation so that the store's whole state can be named without reaching the slice.

import type { Availability } from "@/core/api/availability";
import type { SessionsAnswer } from "@/core/records/sessions";
import type { TunnelsOverview } from "@/core/records/tunnels";

export interface SessionRef {
  node: string;
  identifier: string;
}

export type SessionKind = "agent" | "terminal";
export type SessionGrouping = "device" | "project";

export interface SessionsSlice {
  sessions: SessionsAnswer | null;
  /** "missing": the daemon is older than sessions. */
  sessionsAvailability: Availability;
  tunnels: TunnelsOverview | null;
  openSession: SessionRef | null;
  composingSession: boolean;
  newSessionKind: SessionKind;
  newSessionNode: string | null;
  sessionGrouping: SessionGrouping;
  applySessions: (answer: SessionsAnswer) => void;
  applyTunnels: (overview: TunnelsOverview) => void;
  loadSessions: () => Promise<void>;
  loadTunnels: () => Promise<void>;
  showSession: (ref: SessionRef) => void;
  startNewSession: (kind?: SessionKind, node?: string) => void;
  closeNewSession: () => void;
  setSessionGrouping: (grouping: SessionGrouping) => void;
  /** Rejects with the daemon's words when it refuses; the caller shows them. */
  forgetSession: (ref: SessionRef) => Promise<void>;
}
