// Where the daemon listens, and how addresses the daemon hands out are turned into requests.

export const daemonBaseUrl = "http://127.0.0.1:36121";

/**
 * The full address of a path the daemon handed out (an artifact's `url`, for example). Only a
 * path that begins with exactly one "/" is accepted: anything else appended to the base address
 * could name another host ("@evil.example/x" becomes a user name, "//host" a network path), and
 * the bearer token would travel with it.
 */
export function daemonPathUrl(path: string): string {
  if (!path.startsWith("/") || path.startsWith("//") || path.startsWith("/\\")) {
    throw new Error(`the daemon handed out an address that is not one of its paths: ${path}`);
  }
  return daemonBaseUrl + path;
}
