// The requests the page has handed to fetch, in the order it handed them. A request the page
// asked for before another is listed before it as soon as the later one is, whichever of the two
// reaches the stand-in first: a test that waits for a later request to arrive can then tell
// whether an earlier one, which must not exist, was asked for.
import { vi } from "vitest";

export function sentRequests(): () => string[] {
  const fetches = vi.spyOn(globalThis, "fetch");
  return () =>
    fetches.mock.calls.map(([input, init]) => {
      const request = input instanceof Request ? input : null;
      const url = new URL(request?.url ?? String(input));
      return `${init?.method ?? request?.method ?? "GET"} ${url.pathname}${url.search}`;
    });
}
