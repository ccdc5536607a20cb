// The relay banner's words: when it shows, and what it says about the month's relayed traffic.
import type { RelayUsage } from "@/core/records/reporting";

/** Decimal megabytes, or gigabytes with two decimals from 1,000 MB on. */
export function relaySize(bytes: number): string {
  const megabytes = bytes / 1e6;
  return megabytes >= 1000 ? `${(megabytes / 1000).toFixed(2)} GB` : `${megabytes.toFixed(0)} MB`;
}

/** "One device (laptop) is", "3 devices are". */
export function devicesPhrase(usage: RelayUsage): string {
  const one = usage.peersOnRelayNow === 1;
  const names = (usage.paths ?? [])
    .filter((entry) => entry.path === "relayed")
    .map((entry) => entry.hostname)
    .join(", ");
  const subject = one ? "One device" : `${usage.peersOnRelayNow} devices`;
  return `${subject}${names === "" ? "" : ` (${names})`}${one ? " is" : " are"}`;
}

export function relayMessage(usage: RelayUsage): string {
  const used = relaySize(usage.spaceBytes ?? usage.bytes);
  const allowance = usage.allowanceBytes > 0 ? relaySize(usage.allowanceBytes) : null;
  if (usage.state === "over") {
    // The daemon is expected to send an allowance with "over"; without one only the use is named.
    const figures = allowance === null ? `${used} used` : `${used} of ${allowance}`;
    return `This month’s relay allowance is spent (${figures}). Devices that can only be reached through a relay will refuse work until the month turns over — everything served on this machine, and every device reachable directly, carries on as normal.`;
  }
  if (usage.state === "near" && allowance !== null) {
    return `${devicesPhrase(usage)} being reached through a relay, and ${used} of this month’s ${allowance} allowance has been used. Serving large files on this machine instead uses none of it.`;
  }
  return `${devicesPhrase(usage)} being reached through a relay — their network would not allow a direct connection. Large files sent this way count against your allowance (${used} used this month); anything served on this machine does not.`;
}

/** Whether the banner shows: an answer that is "over" or has relayed peers, not dismissed in this state. */
export function relayBannerShown(usage: RelayUsage | null, dismissed: string | null): usage is RelayUsage {
  if (usage === null) return false;
  if (usage.state !== "over" && usage.peersOnRelayNow === 0) return false;
  return dismissed !== usage.state;
}
