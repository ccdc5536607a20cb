// Which of the seven things fills the window, from the store alone.
import type { AppState } from "@/core/store";

export type GateChoice = "unreachable" | "connecting" | "signIn" | "setupGuide" | "accountStep" | "main" | "onboarding";

type GateFields = Pick<AppState, "agentReachable" | "status" | "login" | "setupGuideActive" | "continueWithoutAccount">;

export function gateChoice(state: GateFields): GateChoice {
  if (!state.agentReachable) return "unreachable";
  if (state.status === null) return "connecting";
  const signedIn = state.login.phase === "ready";
  if (state.status.enrolled !== true && !signedIn) return "signIn";
  if (state.status.enrolled === true) {
    if (state.setupGuideActive) return "setupGuide";
    if (state.status.accountName === "" && !state.continueWithoutAccount) return "accountStep";
    return "main";
  }
  return "onboarding";
}

/** The veil covers the window while the daemon answers but its first status is still awaited. */
export const veilShown = (state: Pick<AppState, "agentReachable" | "status">) =>
  state.agentReachable && state.status === null;
