// What the feedback form may send, and the line its answer becomes.
import type { ReportOutcome } from "@/core/records/reporting";

export type FeedbackKind = "report" | "feature";

export const TITLE_LIMIT = 120;
export const detailsLimit = (kind: FeedbackKind) => (kind === "report" ? 2_000 : 4_000);

export const canSend = (kind: FeedbackKind, title: string, details: string) =>
  kind === "report" ? details.trim() !== "" : title.trim() !== "";

/** The answer is used as it arrives, so anything but an object reads as kept for later. */
export function outcomeLine(outcome: ReportOutcome | null): string {
  if (outcome?.sent === true) return "Sent — thank you.";
  const reason = typeof outcome?.reason === "string" && outcome.reason !== "" ? outcome.reason : "it goes later";
  return `Kept on this device: ${reason}.`;
}
