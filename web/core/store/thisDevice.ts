// Whether a device named in a capability or a start is the one this page runs on, whose own
// requests differ from those relayed to another device.

import type { GetState } from "./types";

export const isThisDevice = (get: GetState, node: string): boolean => node === get().status?.hostname;
