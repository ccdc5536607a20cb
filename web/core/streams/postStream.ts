// A POST whose answer is a stream of events (chats, generations). It never fails: every
// problem ends in the outcome, and a cancelled request is not an error.
import { authorizedFetch } from "@/core/transport/authorizedFetch";
import { daemonBaseUrl } from "@/core/transport/daemon";
import { bodyErrorOr, parseJsonOrNull } from "@/core/transport/errors";
import type { CancelToken } from "./cancelToken";
import { readServerSentEvents, type SseHandler } from "./sseReader";

export interface StreamOutcome {
  cancelled: boolean;
  error: string | null;
}

export async function postStream(
  path: string,
  body: unknown,
  token: CancelToken,
  handler: SseHandler,
): Promise<StreamOutcome> {
  try {
    const response = await authorizedFetch(daemonBaseUrl + path, {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify(body),
      signal: token.signal,
    });
    if (response.status !== 200) {
      const text = await response.text();
      return { cancelled: false, error: bodyErrorOr(parseJsonOrNull(text), `the agent answered ${response.status}`) };
    }
    if (!response.body) return { cancelled: false, error: "the agent sent no stream" };
    await readServerSentEvents(response.body, handler);
    return { cancelled: token.cancelled, error: null };
  } catch (failure) {
    if (token.cancelled) return { cancelled: true, error: null };
    const message = failure instanceof Error ? failure.message : String(failure ?? "");
    return { cancelled: false, error: message !== "" ? message : "the agent is unreachable" };
  }
}
