// How long ago something happened, in the words the screens use.
import type { RunnerStatus } from "@/core/records/setup";

type RunnerActivity = Pick<RunnerStatus, "inFlight" | "lastUsedAt">;

const minute = 60_000;

// Ties go to the even neighbour: half a minute is still "just now", while an hour and a half
// reads as 2 h and a day and a half as 2 days.
function roundHalfEven(value: number): number {
  const floor = Math.floor(value);
  const rest = value - floor;
  if (rest !== 0.5) return Math.round(value);
  return floor % 2 === 0 ? floor : floor + 1;
}

export function runnerIdleText(status: RunnerActivity, now: number = Date.now()): string | null {
  if (status.inFlight === null && status.lastUsedAt === null) return null;
  if (status.inFlight !== null && status.inFlight > 0) return `in use now (${status.inFlight} in flight)`;
  if (status.lastUsedAt === null) return "not used since it started, nothing in flight";
  const elapsed = now - Date.parse(status.lastUsedAt);
  if (!Number.isFinite(elapsed) || elapsed < 0) return "nothing in flight";
  const minutes = Math.floor(elapsed / minute);
  if (minutes < 1) return "used under a minute ago, nothing in flight";
  if (minutes < 120) return `idle for ${minutes} ${minutes === 1 ? "minute" : "minutes"}, nothing in flight`;
  return `idle for ${Math.floor(minutes / 60)} hours, nothing in flight`;
}

export function relativeTime(
  time: string | null | undefined,
  fallback = "never",
  now: number = Date.now(),
): string {
  const at = time ? Date.parse(time) : Number.NaN;
  if (!Number.isFinite(at) || at <= 0) return fallback;
  const minutes = roundHalfEven((now - at) / minute);
  if (minutes < 1) return "just now";
  if (minutes < 60) return `${minutes} min ago`;
  const hours = roundHalfEven(minutes / 60);
  if (hours < 24) return `${hours} h ago`;
  const days = roundHalfEven(hours / 24);
  return days === 1 ? "yesterday" : `${days} days ago`;
}

export function sleep(milliseconds: number): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, milliseconds));
}
