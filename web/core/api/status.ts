// This device's status, enrollment, sign-in and reset; the devices of the network, what they
// serve, and their update state.

import { corePost } from "@/core/transport/coreClient";
import { asListAt } from "@/core/records/decode";
import {
  decodeCapability,
  decodeFleetNode,
  decodeLoginState,
  decodeStatusAnswer,
  type Capability,
  type FleetNode,
  type LoginState,
  type StatusAnswer,
} from "@/core/records/status";
import { answered, coreGetDecoded, corePostDecoded, onNode } from "./request";

export const apiGetStatus = async (): Promise<StatusAnswer> => coreGetDecoded("/api/status", decodeStatusAnswer);

export const apiListNodes = async (): Promise<FleetNode[]> =>
  coreGetDecoded("/api/nodes", (value) => asListAt(value, "nodes", decodeFleetNode));

const capabilityList = (value: unknown) => asListAt(value, "capabilities", decodeCapability);

/** What is served now. */
export const apiListCapabilities = async (): Promise<Capability[]> => coreGetDecoded("/api/capabilities", capabilityList);

/** Every capability in every state, the startable ones included. */
export const apiListAllCapabilities = async (): Promise<Capability[]> =>
  coreGetDecoded("/api/capabilities?state=all", capabilityList);

export const apiEnrollWithKey = async (controlUrl: string, authenticationKey: string, hostname: string): Promise<StatusAnswer> =>
  corePostDecoded("/api/enroll", { controlUrl, authenticationKey, hostname }, decodeStatusAnswer);

/** The account step sends both as empty texts to attach an enrolled device to the signed-in account. */
export const apiEnroll = async (hostname: string, role: "both" | "client" | ""): Promise<StatusAnswer> =>
  corePostDecoded("/api/enroll", { hostname, role }, decodeStatusAnswer);

export const apiBeginLogin = async (): Promise<LoginState> => corePostDecoded("/api/login", {}, decodeLoginState);

export const apiGetLogin = async (): Promise<LoginState> => coreGetDecoded("/api/login", decodeLoginState);

/** "everything" deletes this device's models and history too; "disconnect" keeps them on disk. */
export const apiResetDevice = async (scope: "everything" | "disconnect"): Promise<void> =>
  answered(corePost("/api/reset", { scope }));

export type AppUpdatePhase = "checking" | "current" | "downloading" | "ready" | "failed";

export const apiReportAppUpdate = async (phase: AppUpdatePhase, reason = ""): Promise<void> =>
  answered(corePost("/api/update/app", { phase, reason }));

export const apiRemoveNode = async (node: string): Promise<void> =>
  answered(corePost(onNode(node, "/api/reset"), { scope: "disconnect" }));
