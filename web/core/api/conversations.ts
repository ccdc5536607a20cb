// Stored conversations and generations, transcription, and the files that generations produced.

import { authorizedFetch } from "@/core/transport/authorizedFetch";
import { coreDelete, corePatch } from "@/core/transport/coreClient";
import { daemonPathUrl } from "@/core/transport/daemon";
import { bodyErrorOr, parseJsonOrNull } from "@/core/transport/errors";
import { jsonInit, readText, timedFetch } from "@/core/transport/timedFetch";
import { TRANSCRIPTION_TIMEOUT_MS } from "@/core/transport/timeouts";
import { asListAt, asObject, asString } from "@/core/records/decode";
import {
  decodeConversationMessage,
  decodeConversationSummary,
  decodeStoredGenerations,
  type ConversationMessage,
  type ConversationSummary,
  type StoredGenerations,
} from "@/core/records/conversations";
import type { BinaryAnswer } from "@/core/transport/apiClients";
import { answered, coreGetDecoded, segments } from "./request";

export const apiListConversations = async (): Promise<ConversationSummary[]> =>
  coreGetDecoded("/api/conversations", (value) => asListAt(value, "conversations", decodeConversationSummary));

export const apiGetConversationMessages = async (id: string): Promise<ConversationMessage[]> =>
  coreGetDecoded(segments("/api/conversations", id), (value) => asListAt(value, "messages", decodeConversationMessage));

/** The caller trims the title. */
export const apiRenameConversation = async (id: string, title: string): Promise<void> =>
  answered(corePatch(segments("/api/conversations", id), { title }));

export const apiDeleteConversation = async (id: string): Promise<void> =>
  answered(coreDelete(segments("/api/conversations", id)));

export const apiListGenerations = async (): Promise<StoredGenerations> =>
  coreGetDecoded("/api/artifacts", decodeStoredGenerations);

export const apiDeleteGeneration = async (id: string): Promise<void> => answered(coreDelete(segments("/api/artifacts", id)));

/** The recognised text; a refusal fails with the daemon's `error` or "the agent answered {status}". */
export async function apiTranscribe(
  node: string,
  nodeAddress: string,
  capability: string,
  inputAudioBase64: string,
  inputAudioMediaType: string,
): Promise<string> {
  const body = { node, nodeAddress, capability, inputAudioBase64, inputAudioMediaType };
  const { response, value: text } = await timedFetch(
    "/api/transcribe",
    jsonInit("POST", body),
    TRANSCRIPTION_TIMEOUT_MS,
    readText,
  );
  if (response.status < 200 || response.status > 299) {
    throw new Error(bodyErrorOr(parseJsonOrNull(text), `the agent answered ${response.status}`));
  }
  return asString(asObject(JSON.parse(text)).text);
}

/**
 * The bytes of a file that the daemon handed out by path. No time-out: a large file from a
 * slow device may take as long as it takes.
 */
export async function apiGetArtifactBlob(url: string): Promise<BinaryAnswer> {
  const response = await authorizedFetch(daemonPathUrl(url));
  if (response.status < 200 || response.status > 299) throw new Error(`agent answered ${response.status} on ${url}`);
  const bytes = new Uint8Array(await response.arrayBuffer());
  return { bytes, contentType: response.headers.get("content-type") ?? "" };
}
