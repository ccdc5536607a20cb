// Problem reports, feature requests, usage analytics, the privacy switches and relay usage.
// The background senders never fail: they only tell whether the daemon answered at all.

import { coreGet, coreRequest } from "@/core/transport/coreClient";
import { coreGetDecoded } from "./request";
import { jsonInit, readText, timedFetch } from "@/core/transport/timedFetch";
import { REPORT_TIMEOUT_MS, STANDARD_TIMEOUT_MS } from "@/core/transport/timeouts";
import {
  decodeRelayUsage,
  type DeliveryOutcome,
  type PrivacySettings,
  type RelayUsage,
  type ReportOutcome,
} from "@/core/records/reporting";

const SURFACE = "desktop";

async function deliver(path: string, body: unknown): Promise<DeliveryOutcome> {
  try {
    // Any answer counts, whatever its status; the body is released unread.
    await timedFetch(path, jsonInit("POST", body), STANDARD_TIMEOUT_MS, (response) =>
      response.body ? response.body.cancel().catch(() => undefined) : Promise.resolve(),
    );
    return "answered";
  } catch {
    return "unreachable";
  }
}

export interface ScreenProblem {
  text: string;
  location: string;
  appVersion: string;
}

export const apiSendScreenProblem = async (problem: ScreenProblem): Promise<DeliveryOutcome> =>
  deliver("/api/problems", { kind: "screen", ...problem, surface: SURFACE });

export interface AnalyticsEvent {
  name: string;
  properties?: Record<string, unknown>;
}

export const apiPostAnalytics = async (events: readonly AnalyticsEvent[]): Promise<DeliveryOutcome> =>
  deliver("/api/analytics", {
    surface: SURFACE,
    events: events.map(({ name, properties }) =>
      properties && Object.keys(properties).length > 0 ? { name, properties } : { name },
    ),
  });

/** "report" from the settings page, "feature" when feedback falls back to a report. */
export async function apiReportProblem(
  kind: "report" | "feature",
  text: string,
  appVersion: string,
): Promise<ReportOutcome> {
  const body = { kind, text, appVersion, surface: SURFACE };
  return JSON.parse(await coreRequest("/api/problems", jsonInit("POST", body), REPORT_TIMEOUT_MS)) as ReportOutcome;
}

/** A daemon without the feedback endpoint gets the feedback as a feature request instead. */
export async function apiSendFeedback(title: string, body: string, appVersion: string): Promise<ReportOutcome> {
  const { response, value: text } = await timedFetch(
    "/api/feedback",
    jsonInit("POST", { title, body, appVersion, surface: SURFACE }),
    REPORT_TIMEOUT_MS,
    readText,
  );
  if (response.status === 404) {
    const joined = [title, body].filter((part) => part !== "").join("\n\n");
    return apiReportProblem("feature", joined, appVersion);
  }
  if (response.status < 200 || response.status > 299) {
    throw new Error(`agent answered ${response.status} on /api/feedback: ${text}`);
  }
  return JSON.parse(text) as ReportOutcome;
}

export const apiGetPrivacy = async (): Promise<PrivacySettings> => (await coreGet("/api/privacy")) as PrivacySettings;

/** Only the switch that changed is sent. */
export const apiSetPrivacy = async (change: Partial<PrivacySettings>): Promise<PrivacySettings> =>
  JSON.parse(await coreRequest("/api/privacy", jsonInit("PUT", change), STANDARD_TIMEOUT_MS)) as PrivacySettings;

export const apiGetRelayUsage = async (): Promise<RelayUsage> => coreGetDecoded("/api/relay-usage", decodeRelayUsage);
