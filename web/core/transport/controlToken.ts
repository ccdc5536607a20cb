// The daemon's bearer token, asked of the host. One question at a time is shared by every
// request of the page; a text answer is kept for the page's life, a null one is asked again.
import { agentControlToken } from "@/core/bridge/commands";
import { inWebView } from "@/core/bridge/host";

let question: Promise<string | null> | null = null;

async function askHost(): Promise<string | null> {
  if (!inWebView()) return null;
  try {
    const token = await agentControlToken();
    return typeof token === "string" && token !== "" ? token : null;
  } catch {
    return null;
  }
}

export function getControlToken(): Promise<string | null> {
  if (question) return question;
  const asked = askHost().then((token) => {
    if (token === null && question === asked) question = null;
    return token;
  });
  question = asked;
  return asked;
}
