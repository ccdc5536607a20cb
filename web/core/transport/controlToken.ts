// The daemon's bearer token, asked of the host. One question at a time is shared by every
// request of the page; a text answer is kept, a null one is asked again at the next request.
// A daemon that restarts writes a new token, so a refused token is asked for once more
// (`renewControlToken`) instead of being kept for the page's whole life: otherwise the window
// would stay on "not reachable" until it is reloaded.
import { agentControlToken } from "@/core/bridge/commands";
import { inWebView } from "@/core/bridge/host";

type Cache =
  | { kind: "asking"; answer: Promise<string | null> }
  | { kind: "held"; token: string; answer: Promise<string | null> };

let cache: Cache | null = null;

async function askHost(): Promise<string | null> {
  if (!inWebView()) return null;
  try {
    const token = await agentControlToken();
    return typeof token === "string" && token !== "" ? token : null;
  } catch {
    return null;
  }
}

function ask(): Promise<string | null> {
  const answer = askHost().then((token) => {
    if (cache?.answer === answer) cache = token === null ? null : { kind: "held", token, answer };
    return token;
  });
  cache = { kind: "asking", answer };
  return answer;
}

export function getControlToken(): Promise<string | null> {
  return cache ? cache.answer : ask();
}

/**
 * The token to try after the daemon refused `refused`, the token a request carried. Refusals
 * that arrive together share one question; when the cache already holds another token (a
 * question answered since that request left), that one is used without asking again.
 */
export function renewControlToken(refused: string): Promise<string | null> {
  if (cache?.kind === "asking") return cache.answer;
  if (cache?.kind === "held" && cache.token !== refused) return cache.answer;
  return ask();
}
