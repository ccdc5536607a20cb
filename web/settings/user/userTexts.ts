// The words of the user settings page: relay figures, the updater's phase and the daemon's update line.
import { downloadPageUrl, withoutScheme } from "@/core/product/productSettings";
import type { RelayUsage } from "@/core/records/reporting";
import type { NodeUpdate } from "@/core/records/status";
import type { UpdateState } from "@/core/updates/pageUpdater";

/**
 * Decimal units: gigabytes with two decimals from 1,000 MB on, else megabytes with one. The
 * choice follows the megabytes as written, so 999.96 MB, which would read "1000.0 MB", is 1.00 GB.
 */
export function relayCardSize(bytes: number): string {
  const megabytes = (bytes / 1e6).toFixed(1);
  return Number(megabytes) >= 1000 ? `${(bytes / 1e9).toFixed(2)} GB` : `${megabytes} MB`;
}

export function relayHeadline(usage: RelayUsage): string {
  const used = usage.spaceBytes ?? usage.bytes;
  return used === 0 ? "none" : relayCardSize(used);
}

export function relayAside(usage: RelayUsage): string {
  const allowance = usage.allowanceBytes > 0 ? `of ${relayCardSize(usage.allowanceBytes)} used this month` : "used this month";
  const mine = usage.spaceBytes !== undefined && usage.spaceBytes !== usage.bytes ? ` · ${relayCardSize(usage.bytes)} by this machine` : "";
  return allowance + mine;
}

export function relayExplanation(usage: RelayUsage): string {
  const now =
    usage.state === "over"
      ? "The allowance is spent — relay-only devices refuse work until the month turns over; direct paths and this machine are unaffected."
      : usage.peersOnRelayNow === 0
        ? "Every reachable device is reached directly right now, and only relayed traffic counts."
        : `${usage.peersOnRelayNow} of ${usage.peers} devices are on a relay right now; only their traffic counts.`;
  return `${now} This reading, and a monthly count of what this machine serves, reach your account page’s totals — never a prompt, a result, or anything about a single request.`;
}

export function updatePhaseText(state: UpdateState): string {
  switch (state.phase) {
    case "checking":
      return "checking for a newer version…";
    case "current":
      return "this is the newest published version";
    case "available":
      return `version ${state.version} is available`;
    case "downloading":
      return `downloading version ${state.version} — ${state.percent}%`;
    case "ready":
      return `version ${state.version} is ready — restart to run it`;
    case "manual":
      return (
        "this copy belongs to the package manager — `sudo apt upgrade` updates it once the Tesselyn apt source is added (" +
        withoutScheme(downloadPageUrl) +
        "); otherwise download the new package there"
      );
    case "unsigned":
      return "this build carries no updater key, so it cannot check for newer versions — a local or unsigned build";
    case "unreachable":
      return "could not reach the update feed — offline, or the feed is down; the check runs again on demand";
    case "signature":
      return "the update feed answered, but the bundle's signature did not verify — not installed";
    case "failed":
      return `the update check failed: ${state.reason}`;
  }
}

/** "daemon 1.4.0 · published 1.5.0 · updates itself"; null without a published version. */
export function daemonUpdateLine(update: NodeUpdate | null | undefined): string | null {
  if (!update || update.latest === "") return null;
  const minimum = update.minimum === "" ? "" : ` · fleet minimum ${update.minimum}`;
  const manager = update.managedBy === "" ? " · updates itself" : ` · updated by ${update.managedBy}`;
  return `daemon ${update.current} · published ${update.latest}${minimum}${manager}`;
}
