// What the stand-in daemon knows. Tests change it directly; fixtures use the web application's
// own record types so that a change of a record shows up here at compile time. Areas that grow
// later add their fields here.
import { decodeStatusAnswer, type StatusAnswer } from "@/core/records/status";
import { initialFixtures, type Fixtures } from "./fixtures/index";

/** One stored event of a session, with its data already in base64 as the daemon sends it. */
export interface SessionEventFixture {
  sequence: number;
  kind: string;
  data: string;
}

export interface SessionFixture {
  events: SessionEventFixture[];
  /** The reason the session's stream is over, or null while it runs. */
  ended: string | null;
  /** Events at or below this sequence are no longer held; asking from before it is refused. */
  forgottenThrough: number;
}

export interface DaemonState {
  status: StatusAnswer;
  /** The identity of this run of the daemon; a restart changes it. */
  bootId: string;
  /** Position of the last change in this run; every delta raises it. */
  sequence: number;
  /** Whole payload of each event channel. */
  channels: Record<string, unknown>;
  /** Sessions by "node/id". */
  sessions: Map<string, SessionFixture>;
  /** Devices, models, runtimes, keys, conversations, sessions and the rest, by area. */
  fixtures: Fixtures;
}

export function initialState(): DaemonState {
  const status = decodeStatusAnswer({ daemonVersion: "0.0.0-standin", hostname: "standin" });
  return {
    status,
    bootId: "boot-1",
    sequence: 1,
    channels: {},
    sessions: new Map(),
    fixtures: initialFixtures(status.hostname),
  };
}
