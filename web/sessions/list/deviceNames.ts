// This device goes by more than one name: a session made from this window is referred to as
// "local", while the daemon's sessions list may name this device by its host name. The list is the
// record the screens draw from, so the name it gives a device is the canonical one, and every
// comparison of session references goes through here rather than comparing nodes as texts.
import type { SessionsAnswer } from "@/core/records/sessions";

export interface SessionReference {
  node: string;
  identifier: string;
}

export interface DeviceNames {
  /** The name the sessions list gives the device that `node` names. */
  canonical: (node: string) => string;
  /** Every name of the device that `node` names: all of this device's names, else the node alone. */
  spellings: (node: string) => readonly string[];
  /** Whether two references name the same session, however each spells its device. */
  sameSession: (a: SessionReference, b: SessionReference) => boolean;
}

/** `hostname` is this device's host name from its status, empty when unknown. */
export function deviceNames(answer: SessionsAnswer | null, hostname = ""): DeviceNames {
  const listed = answer?.devices.find((device) => device.thisDevice)?.node ?? "";
  const here = [...new Set(["local", listed, hostname].filter((name) => name !== ""))];
  const canonicalHere = listed !== "" ? listed : "local";
  const isHere = (node: string) => here.includes(node);
  const canonical = (node: string) => (isHere(node) ? canonicalHere : node);
  return {
    canonical,
    spellings: (node) => (isHere(node) ? here : [node]),
    sameSession: (a, b) => a.identifier === b.identifier && canonical(a.node) === canonical(b.node),
  };
}
