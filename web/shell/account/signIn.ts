// Where a sign-in stands, from the account slice's `login`.
import type { LoginState } from "@/core/records/status";

/** Started and not yet over; a phase the page does not know counts as under way. */
export const signInInProgress = (login: LoginState) =>
  login.phase !== "" && login.phase !== "failed" && login.phase !== "ready";
