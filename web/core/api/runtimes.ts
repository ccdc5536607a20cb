// What can be done with the runtimes ("providers") of a device: their settings, installation,
// lifecycle and models. The model operations take an optional device and then act there instead
// of here. The list itself is in runtimeList.ts: the store reads it at start-up, and these
// operations stay out of the main script with the screens that use them.

import { gatewayRequest } from "@/core/transport/apiClients";
import { corePost } from "@/core/transport/coreClient";
import { asNumber, asObject, asString } from "@/core/records/decode";
import { decodeModelPull, decodeProvider, type ModelPull, type Provider } from "@/core/records/runtimes";
import { encodeModelPath } from "@/core/transport/paths";
import { answered, at, onNode, segment, segments } from "./request";

/** A runtime's model name, whose "/" are kept, with each piece checked as a segment. */
function modelPath(model: string): string {
  for (const piece of model.split("/")) segment(piece);
  return encodeModelPath(model);
}

const providerPath = (name: string, rest = "") => segments("/api/providers", name) + rest;

export interface ProviderChanges {
  shared?: boolean;
  sharedInterface?: boolean;
  /** Sent only when changed. */
  baseUrl?: string;
  /** Sent only when entered; the empty text removes the key. */
  apiKey?: string;
  /** 0 means the runtime's default. */
  contextLength?: number;
}

export async function apiUpdateProvider(name: string, changes: ProviderChanges): Promise<Provider> {
  const body: ProviderChanges = { ...changes };
  if (body.baseUrl !== undefined) body.baseUrl = body.baseUrl.trim();
  if (body.apiKey !== undefined) body.apiKey = body.apiKey.trim();
  return decodeProvider(await gatewayRequest("PUT", providerPath(name), body));
}

/** Progress arrives later in the runtime's `install`. */
export const apiInstallProvider = async (name: string): Promise<void> =>
  answered(gatewayRequest("POST", providerPath(name, "/install"), {}));

const lifecycleOutput = async (request: Promise<unknown>): Promise<string> => asString(asObject(await request).output);

export const apiStartProvider = async (name: string, model = ""): Promise<string> =>
  lifecycleOutput(gatewayRequest("POST", providerPath(name, "/start"), model === "" ? {} : { model }));

export const apiStopProvider = async (name: string): Promise<string> =>
  lifecycleOutput(gatewayRequest("POST", providerPath(name, "/stop"), {}));

export interface CustomProvider {
  displayName: string;
  baseUrl: string;
  dialects: string[];
  apiKey?: string;
}

/** The key goes as it was typed, blanks and all; only an empty one is left out. */
export async function apiAddCustomProvider(provider: CustomProvider): Promise<Provider> {
  const apiKey = provider.apiKey ?? "";
  const body = {
    displayName: provider.displayName.trim(),
    baseUrl: provider.baseUrl.trim(),
    dialects: provider.dialects,
    ...(apiKey === "" ? {} : { apiKey }),
  };
  return decodeProvider(await gatewayRequest("POST", "/api/providers/custom", body));
}

export const apiStartNodeProvider = async (node: string, name: string): Promise<void> =>
  answered(corePost(onNode(node, providerPath(name, "/start")), {}));

export const apiStopNodeProvider = async (node: string, name: string): Promise<void> =>
  answered(corePost(onNode(node, providerPath(name, "/stop")), {}));

export const apiPullModel = async (name: string, model: string, node = ""): Promise<ModelPull> =>
  decodeModelPull(
    asObject(await gatewayRequest("POST", at(node, providerPath(name, "/models/pull")), { model })).pull,
  );

export const apiCancelPull = async (name: string, model: string, node = ""): Promise<void> =>
  answered(gatewayRequest("DELETE", at(node, providerPath(name, `/pulls/${modelPath(model)}`))));

/** The context length the model was loaded with. */
export const apiLoadModel = async (name: string, model: string, node = ""): Promise<number> =>
  asNumber(
    asObject(await gatewayRequest("POST", at(node, providerPath(name, "/models/load")), { model }))
      .contextLength,
  );

export const apiUnloadModel = async (name: string, model: string, node = ""): Promise<void> =>
  answered(gatewayRequest("POST", at(node, providerPath(name, "/models/unload")), { model }));

export const apiDeleteRuntimeModel = async (name: string, model: string, node = ""): Promise<void> =>
  answered(gatewayRequest("DELETE", at(node, providerPath(name, `/models/${modelPath(model)}`))));
