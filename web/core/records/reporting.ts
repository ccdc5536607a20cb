// Problem reports, feedback, privacy switches and relay usage. Most answers are used as they
// arrive; the relay usage feeds a bar shown on every screen and is decoded tolerantly.
import { asList, asNumber, asObject, asString } from "./decode";

/** "answered" when any HTTP answer arrived, whatever its status; "unreachable" when the request failed. */
export type DeliveryOutcome = "answered" | "unreachable";

export interface ReportOutcome {
  sent: boolean;
  reason?: string;
}

export interface PrivacySettings {
  shareUsageStatistics: boolean;
  sendProblemReports: boolean;
}

export interface RelayPath {
  /** "relayed" for a device reached through a relay. */
  path: string;
  hostname: string;
}

export interface RelayUsage {
  bytes: number;
  spaceBytes?: number;
  /** 0 means no allowance. */
  allowanceBytes: number;
  state: string;
  peers: number;
  peersOnRelayNow: number;
  paths?: RelayPath[];
}

/** A count of bytes or devices: missing, negative or non-finite reads as 0. */
const count = (value: unknown) => Math.max(0, asNumber(value));

const decodeRelayPath = (value: unknown): RelayPath => {
  const o = asObject(value);
  return { path: asString(o.path), hostname: asString(o.hostname) };
};

export function decodeRelayUsage(value: unknown): RelayUsage {
  const o = asObject(value);
  const usage: RelayUsage = {
    bytes: count(o.bytes),
    allowanceBytes: count(o.allowanceBytes),
    state: asString(o.state),
    peers: count(o.peers),
    peersOnRelayNow: count(o.peersOnRelayNow),
  };
  // Present only when the daemon knows the whole space's traffic.
  if (typeof o.spaceBytes === "number" && Number.isFinite(o.spaceBytes)) usage.spaceBytes = Math.max(0, o.spaceBytes);
  if (Array.isArray(o.paths)) usage.paths = asList(o.paths, decodeRelayPath);
  return usage;
}
