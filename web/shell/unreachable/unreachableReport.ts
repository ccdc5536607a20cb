// The problem report the unreachable screen saves as a file. It tells whether the control-token
// file exists; the token itself never enters it.
import { daemonBaseUrl } from "@/core/transport/daemon";

export const UNREACHABLE_REPORT_FILE = "tesselyn-unreachable-report.json";

export interface UnreachableReport {
  savedAt: string;
  problem: string;
  appVersion: string;
  platform: string;
  daemonAddress: string;
  controlTokenFilePresent: boolean;
  lastRepairOutcome: string | null;
}

export function unreachableReport(
  now: Date,
  appVersion: string,
  platform: string,
  token: string | null,
  lastRepairOutcome: string | null,
): UnreachableReport {
  return {
    savedAt: now.toISOString(),
    problem: "the Tesselyn daemon did not answer on loopback",
    appVersion,
    platform,
    daemonAddress: daemonBaseUrl,
    controlTokenFilePresent: typeof token === "string",
    lastRepairOutcome,
  };
}

export const reportBlob = (report: UnreachableReport) =>
  new Blob([JSON.stringify(report, null, 2)], { type: "application/json" });
