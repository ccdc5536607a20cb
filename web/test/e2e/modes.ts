// The two ways the page runs in browser tests: in a plain browser, and inside the simulated
// web view, whose injected global answers host calls.
import { startStandin, type Standin } from "../daemon/server";

export const pageModes = [
  { name: "plain browser", webView: false },
  { name: "simulated web view", webView: true },
] as const;

/** A stand-in daemon for one mode: inside the web view every request must carry the token. */
export function startModeDaemon(token: string, webView: boolean): Promise<Standin> {
  return startStandin({ port: 0, token, requireToken: webView ? "always" : "never" });
}
