// The page in an ordinary browser, with its requests for the daemon's fixed address sent to the
// stand-in daemon's port. Runs inside the page before its scripts.
export function redirectDaemon(daemonUrl: string): void {
  const realFetch = window.fetch.bind(window);
  const daemonBase = "http://127.0.0.1:36121";
  window.fetch = (input, init) => {
    const url = typeof input === "string" ? input : input instanceof URL ? input.href : input.url;
    return realFetch(url.startsWith(daemonBase + "/") ? daemonUrl + url.slice(daemonBase.length) : input, init);
  };
}
