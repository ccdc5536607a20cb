// Sends the page's requests for the daemon's fixed address to a stand-in on another port, so
// that tests never need the daemon's own port. Everything else passes unchanged.
import { daemonBaseUrl } from "@/core/transport/daemon";
import type { Standin } from "./server";

export function fetchToStandin(daemon: Standin, realFetch: typeof fetch = globalThis.fetch): typeof fetch {
  return (input, init) => {
    const url = input instanceof Request ? input.url : String(input);
    const target = url.startsWith(daemonBaseUrl + "/") ? daemon.url + url.slice(daemonBaseUrl.length) : url;
    return realFetch(target, init);
  };
}
