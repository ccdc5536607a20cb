// Problem reports, feedback, privacy switches and relay usage. These answers are used as
// they arrive; only their shapes are named here.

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
