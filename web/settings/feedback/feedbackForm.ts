// What the feedback form may send, and the line its answer becomes.
import type { ReportOutcome } from "@/core/records/reporting";

export type FeedbackKind = "report" | "feature";

export const TITLE_LIMIT = 120;
export const detailsLimit = (kind: FeedbackKind) => (kind === "report" ? 2_000 : 4_000);

/**
 * The details are shared by both kinds: a feature's may be longer than a report takes, and stay
 * whole when the kind changes, so a report holding more than its limit waits until shortened.
 */
export const detailsOver = (kind: FeedbackKind, details: string): number =>
  Math.max(0, details.trim().length - detailsLimit(kind));

/**
 * The details after an edit: growth stops at the kind's limit, while text already past it (a
 * feature's, now a report) is never cut by the form, only by the user's own deletions.
 */
export function editedDetails(kind: FeedbackKind, before: string, typed: string): string {
  const limit = detailsLimit(kind);
  if (typed.length <= limit || typed.length < before.length) return typed;
  return before.length >= limit ? before : typed.slice(0, limit);
}

export const canSend = (kind: FeedbackKind, title: string, details: string) =>
  detailsOver(kind, details) === 0 && (kind === "report" ? details.trim() !== "" : title.trim() !== "");

export const overLimitLine = (kind: FeedbackKind, details: string): string =>
  `A ${kind === "report" ? "report" : "feature"} takes at most ${detailsLimit(kind).toLocaleString("en")} characters: ` +
  `${detailsOver(kind, details).toLocaleString("en")} too many.`;

/** The answer is used as it arrives, so anything but an object reads as kept for later. */
export function outcomeLine(outcome: ReportOutcome | null): string {
  if (outcome?.sent === true) return "Sent — thank you.";
  const reason = typeof outcome?.reason === "string" && outcome.reason !== "" ? outcome.reason : "it goes later";
  return `Kept on this device: ${reason}.`;
}
