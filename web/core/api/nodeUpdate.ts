// Another device's update: where it stands, and asking it to update. Only the device page uses
// these, so they travel with it rather than in the main script.
import { decodeNodeUpdate, type NodeUpdate } from "@/core/records/status";
import { coreGetDecoded, corePostDecoded, onNode } from "./request";

export const apiGetNodeUpdate = async (node: string): Promise<NodeUpdate> =>
  coreGetDecoded(onNode(node, "/api/update"), decodeNodeUpdate);

/**
 * The daemon's own words from a failed request: the `error` of the JSON object that the
 * message carries after its first "{", else the whole message.
 */
export function daemonErrorFromMessage(message: string): string {
  const start = message.indexOf("{");
  if (start < 0) return message;
  try {
    const parsed: unknown = JSON.parse(message.slice(start));
    const error = typeof parsed === "object" && parsed !== null ? (parsed as { error?: unknown }).error : undefined;
    return typeof error === "string" && error !== "" ? error : message;
  } catch {
    return message;
  }
}

export async function apiApplyNodeUpdate(node: string): Promise<NodeUpdate> {
  try {
    return await corePostDecoded(onNode(node, "/api/update/apply"), {}, decodeNodeUpdate);
  } catch (error) {
    const message = error instanceof Error ? error.message : String(error);
    throw new Error(daemonErrorFromMessage(message));
  }
}
