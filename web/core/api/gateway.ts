// The gateway's model directory and API keys, and the coding agents connected to it.

import { gatewayRequest } from "@/core/transport/apiClients";
import { asListAt } from "@/core/records/decode";
import {
  decodeCreatedGatewayKey,
  decodeEditorConfigAnswer,
  decodeGatewayKey,
  decodeIntegration,
  decodeLaunchPlan,
  decodeModelDirectory,
  type CreatedGatewayKey,
  type EditorConfigAnswer,
  type GatewayKey,
  type GatewayScope,
  type Integration,
  type LaunchPlan,
  type ModelDirectory,
} from "@/core/records/gateway";
import { answered, segments } from "./request";

export const apiGetModelDirectory = async (): Promise<ModelDirectory> =>
  decodeModelDirectory(await gatewayRequest("GET", "/api/gateway/models"));

export const apiListGatewayKeys = async (): Promise<GatewayKey[]> =>
  asListAt(await gatewayRequest("GET", "/api/gateway/keys"), "keys", decodeGatewayKey);

export interface NewGatewayKey {
  label: string;
  scopes: GatewayScope[];
  /** Left out when empty. */
  defaultModel?: string;
}

/** The answer's `secret` is the only time the key itself is seen: show it once, never keep it. */
export async function apiCreateGatewayKey(key: NewGatewayKey): Promise<CreatedGatewayKey> {
  const body = {
    label: key.label.trim(),
    scopes: key.scopes,
    ...(key.defaultModel ? { defaultModel: key.defaultModel } : {}),
  };
  return decodeCreatedGatewayKey(await gatewayRequest("POST", "/api/gateway/keys", body));
}

export const apiRevokeGatewayKey = async (id: string): Promise<void> =>
  answered(gatewayRequest("DELETE", segments("/api/gateway/keys", id)));

export const apiListIntegrations = async (): Promise<Integration[]> =>
  asListAt(await gatewayRequest("GET", "/api/integrations"), "integrations", decodeIntegration);

/** Progress arrives later in the agent's `installJob` or `adapterJob`. */
export const apiInstallIntegration = async (id: string, part: "agent" | "adapter"): Promise<void> =>
  answered(gatewayRequest("POST", `${segments("/api/integrations", id)}/install`, { part }));

/** `force` overwrites a configuration the user edited by hand (otherwise refused with 409 "edited since"). */
export const apiWriteEditorConfig = async (id: string, model: string, force = false): Promise<EditorConfigAnswer> =>
  decodeEditorConfigAnswer(await gatewayRequest("POST", `${segments("/api/integrations", id)}/editor`, { model, force }));

export const apiRemoveEditorConfig = async (id: string, force = false): Promise<void> =>
  answered(gatewayRequest("DELETE", `${segments("/api/integrations", id)}/editor${force ? "?force=true" : ""}`));

export const apiGetLaunchPlan = async (id: string, model: string): Promise<LaunchPlan> =>
  decodeLaunchPlan(await gatewayRequest("POST", `${segments("/api/integrations", id)}/launch-plan`, { model }), model);
