// Downloads, runners and the model files on a device's disk, for this device and, under
// "/api/nodes/{node}", for another device of the network.

import { coreDelete, corePost } from "@/core/transport/coreClient";
import { asListAt } from "@/core/records/decode";
import { decodeDownloads, decodeInstalledModels, type Downloads, type InstalledModels } from "@/core/records/downloads";
import { decodeRunner, type Runner } from "@/core/records/setup";
import { answered, at, coreGetDecoded, segments } from "./request";

const getDownloads = (node?: string): Promise<Downloads> => coreGetDecoded(at(node, "/api/downloads"), decodeDownloads);
export const apiGetDownloads = async () => getDownloads();
export const apiGetNodeDownloads = async (node: string) => getDownloads(node);

/** An empty modality dismisses the finished downloads of every modality. */
const dismissDownloads = (modality: string, node?: string): Promise<void> =>
  answered(corePost(at(node, "/api/downloads/dismiss"), { modality }));
export const apiDismissDownloads = async (modality = "") => dismissDownloads(modality);
export const apiDismissNodeDownloads = async (node: string, modality = "") => dismissDownloads(modality, node);

const getRunners = (node?: string): Promise<Runner[]> =>
  coreGetDecoded(at(node, "/api/runners"), (value) => asListAt(value, "runners", decodeRunner));
export const apiGetRunners = async () => getRunners();
export const apiGetNodeRunners = async (node: string) => getRunners(node);

const stopRunner = (modality: string, node?: string): Promise<void> =>
  answered(corePost(at(node, `${segments("/api/runners", modality)}/stop`), {}));
export const apiStopRunner = async (modality: string) => stopRunner(modality);
export const apiStopNodeRunner = async (node: string, modality: string) => stopRunner(modality, node);

const getModels = (node?: string): Promise<InstalledModels> =>
  coreGetDecoded(at(node, "/api/models"), decodeInstalledModels);
export const apiGetModels = async () => getModels();
export const apiGetNodeModels = async (node: string) => getModels(node);

const modelRequest = (path: string, modality: string, model: string, node?: string): Promise<void> =>
  answered(corePost(at(node, path), { modality, model }));

export const apiDownloadModel = async (modality: string, model: string) =>
  modelRequest("/api/models/download", modality, model);
export const apiDownloadNodeModel = async (node: string, modality: string, model: string) =>
  modelRequest("/api/models/download", modality, model, node);

export const apiCancelDownload = async (modality: string, model: string) =>
  modelRequest("/api/models/download/cancel", modality, model);
export const apiCancelNodeDownload = async (node: string, modality: string, model: string) =>
  modelRequest("/api/models/download/cancel", modality, model, node);

/** `group` is the group's identifier. */
export const apiDeleteModelGroup = async (modality: string, group: string) =>
  modelRequest("/api/models/group/delete", modality, group);
export const apiDeleteNodeModelGroup = async (node: string, modality: string, group: string) =>
  modelRequest("/api/models/group/delete", modality, group, node);

const deleteModelFile = (modality: string, fileName: string, node?: string): Promise<void> =>
  answered(coreDelete(at(node, segments("/api/models", modality, fileName))));
export const apiDeleteModelFile = async (modality: string, fileName: string) => deleteModelFile(modality, fileName);
export const apiDeleteNodeModelFile = async (node: string, modality: string, fileName: string) =>
  deleteModelFile(modality, fileName, node);
