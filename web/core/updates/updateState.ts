// What the application's own updater is doing, how a failure of the shell's updater is read, and
// what each state tells the daemon (which shows it to the user's other devices).
import type { AppUpdatePhase } from "@/core/api/status";

export type UpdateState =
  | { phase: "checking" }
  | { phase: "current" }
  /** A Linux build that is not an AppImage: it is updated by other means. */
  | { phase: "manual" }
  /** The build carries no updater key. */
  | { phase: "unsigned" }
  | { phase: "available"; version: string }
  | { phase: "downloading"; version: string; percent: number }
  | { phase: "ready"; version: string }
  | { phase: "unreachable"; reason: string }
  | { phase: "signature"; reason: string }
  | { phase: "failed"; reason: string };

export type UpdatePhase = UpdateState["phase"];

/** An error object reads as its name, ": " and its message; a text as itself. */
export function failureText(failure: unknown): string {
  if (failure instanceof Error) return `${failure.name}: ${failure.message}`;
  return typeof failure === "string" ? failure : String(failure);
}

const signatureWords = ["signature", "minisign", "pubkey", "public key"];
const networkWords = [
  "network",
  "dns",
  "connect",
  "resolve",
  "timed out",
  "timeout",
  "sending request",
  "unreachable",
  "offline",
  "fetch",
];

/** A failure of a check or an install, as the state it leads to; a bad signature wins over the network. */
export function classifyUpdateFailure(failure: unknown): UpdateState {
  const reason = failureText(failure);
  const lower = reason.toLowerCase();
  if (signatureWords.some((word) => lower.includes(word))) return { phase: "signature", reason };
  if (networkWords.some((word) => lower.includes(word))) return { phase: "unreachable", reason };
  return { phase: "failed", reason };
}

export const NO_UPDATER_KEY = "this build of the app cannot update itself (it carries no updater key)";

/** What the daemon is told of a state; null for a build that is updated outside the application. */
export function updateReport(state: UpdateState): { phase: AppUpdatePhase; reason: string } | null {
  switch (state.phase) {
    case "checking":
    case "current":
    case "ready":
      return { phase: state.phase, reason: "" };
    case "available":
    case "downloading":
      return { phase: "downloading", reason: "" };
    case "unsigned":
      return { phase: "failed", reason: NO_UPDATER_KEY };
    case "unreachable":
      return { phase: "failed", reason: `the update feed did not answer: ${state.reason}` };
    case "signature":
      return { phase: "failed", reason: `the update's signature did not verify: ${state.reason}` };
    case "failed":
      return { phase: "failed", reason: state.reason };
    case "manual":
      return null;
  }
}
