// The chat and generation requests, whose answers are event streams. Both go through
// postStream: they never fail, every problem ends in the outcome, and the caller's token ends them.

import { postStream, type StreamOutcome } from "@/core/streams/postStream";
import type { CancelToken } from "@/core/streams/cancelToken";
import type { SseHandler } from "@/core/streams/sseReader";

/**
 * The model is either a capability (`capability` = its identifier) or an entry of the gateway's
 * directory (`runtime` and `capability` = its model). The empty conversation starts a new one.
 */
export interface ChatRequest {
  node: string;
  nodeAddress: string;
  runtime?: string;
  capability: string;
  conversationIdentifier: string;
  message: string;
  tools: true;
}

/** Every field a modality does not use is sent as the empty text. */
export interface GenerateRequest {
  node: string;
  nodeAddress: string;
  capability: string;
  prompt: string;
  lyrics: string;
  inputImageBase64: string;
  inputImageMediaType: string;
  voice: string;
  quality: string;
}

export const apiStreamChat = (body: ChatRequest, token: CancelToken, handler: SseHandler): Promise<StreamOutcome> =>
  postStream("/api/chat", body, token, handler);

export const apiStreamGeneration = (
  body: GenerateRequest,
  token: CancelToken,
  handler: SseHandler,
): Promise<StreamOutcome> => postStream("/api/generate", body, token, handler);
