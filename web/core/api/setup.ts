// Set-up of a device, per modality: its state, starting and planning a model, the catalog,
// telemetry and the choice of graphics cards. Each operation exists for this device and,
// under "/api/nodes/{node}", for another device of the network.

import { corePost } from "@/core/transport/coreClient";
import { decodeSetupAnswer, decodeStartPlan, type SetupAnswer, type StartPlan } from "@/core/records/setup";
import { decodeTelemetry, type Telemetry } from "@/core/records/telemetry";
import { answered, at, coreGetDecoded, corePostDecoded, segments } from "./request";

const modalityPath = (modality: string, rest = "") => segments("/api/setup", modality) + rest;

const getSetup = (node?: string): Promise<SetupAnswer> => coreGetDecoded(at(node, "/api/setup"), decodeSetupAnswer);
export const apiGetSetup = async () => getSetup();
export const apiGetNodeSetup = async (node: string) => getSetup(node);

/** `model` names the chosen model (a tag, an identifier or a file name); empty when none. */
const startSetup = (modality: string, model: string, node?: string): Promise<void> =>
  answered(corePost(at(node, modalityPath(modality)), { model }));
export const apiStartSetup = async (modality: string, model = "") => startSetup(modality, model);
export const apiStartNodeSetup = async (node: string, modality: string, model = "") => startSetup(modality, model, node);

const planStart = (modality: string, model: string, node?: string): Promise<StartPlan> =>
  corePostDecoded(at(node, modalityPath(modality, "/plan")), { model }, decodeStartPlan);
export const apiPlanStart = async (modality: string, model = "") => planStart(modality, model);
export const apiPlanNodeStart = async (node: string, modality: string, model = "") => planStart(modality, model, node);

const dismissSetup = (modality: string, node?: string): Promise<void> =>
  answered(corePost(at(node, modalityPath(modality, "/dismiss")), {}));
export const apiDismissSetup = async (modality: string) => dismissSetup(modality);
export const apiDismissNodeSetup = async (node: string, modality: string) => dismissSetup(modality, node);

const refreshCatalog = (node?: string): Promise<void> =>
  answered(corePost(at(node, "/api/setup/catalog/refresh"), {}));
export const apiRefreshCatalog = async () => refreshCatalog();
export const apiRefreshNodeCatalog = async (node: string) => refreshCatalog(node);

/** With `history` the answer carries the week's history as well. */
const getTelemetry = (history: boolean, node?: string): Promise<Telemetry> =>
  coreGetDecoded(at(node, "/api/telemetry") + (history ? "?history=week" : ""), decodeTelemetry);
export const apiGetTelemetry = async (history = false) => getTelemetry(history);
export const apiGetNodeTelemetry = async (node: string, history = false) => getTelemetry(history, node);

/** An empty list selects every card. */
const setGpuSelection = (selectedGpuIndices: number[], node?: string): Promise<Telemetry> =>
  corePostDecoded(at(node, "/api/gpus/selection"), { selectedGpuIndices }, decodeTelemetry);
export const apiSetGpuSelection = async (indices: number[]) => setGpuSelection(indices);
export const apiSetNodeGpuSelection = async (node: string, indices: number[]) => setGpuSelection(indices, node);
