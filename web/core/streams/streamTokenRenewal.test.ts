// The event streams reconnect to a daemon that restarted with a new token: the refused
// reconnection asks the host again and goes on with the new token, no reload needed.
import { afterEach, beforeEach, expect, it, vi } from "vitest";
import { createFakeHost, type FakeHost } from "@/core/bridge/testing/fakeHost";
import { installFakeHttpPlugin, type HttpRequestSeen } from "@/core/bridge/testing/fakeHttpPlugin";
import type { EventSubscription } from "./eventStream";
import { manualStream } from "./testStreams";

let host: FakeHost;
let seen: HttpRequestSeen[];
let accepted: string;
let tokenFile: string;
let openStreams: ReturnType<typeof manualStream>[];
let subscription: EventSubscription | undefined;

beforeEach(() => {
  vi.resetModules();
  accepted = "old";
  tokenFile = "old";
  openStreams = [];
  host = createFakeHost({ agent_control_token: () => tokenFile });
  seen = installFakeHttpPlugin(host, (request) => {
    if (request.headers.get("authorization") !== `Bearer ${accepted}`) {
      return Response.json({ error: "wrong or missing control token" }, { status: 401 });
    }
    const feed = manualStream();
    openStreams.push(feed);
    return new Response(feed.stream, { status: 200 });
  });
  vi.stubGlobal("window", { __TESSELYN_HOST__: host.global });
});
afterEach(() => {
  subscription?.stop();
  subscription = undefined;
  vi.unstubAllGlobals();
});

/** The daemon goes away, breaking every open stream, and comes back with a new token. */
function restartWithNewToken() {
  accepted = "new";
  tokenFile = "new";
  for (const feed of openStreams.splice(0)) feed.fail(new TypeError("connection reset"));
}

const tokenQuestions = () => host.commands().filter((c) => c === "agent_control_token").length;
const snapshot = (bootId: string, node: string) =>
  `event: snapshot\ndata: ${JSON.stringify({ bootId, sequence: 1, channels: { node } })}\n\n`;

it("the multiplexed stream reconnects with the new token and reports the daemon reachable again", async () => {
  const { subscribeEvents } = await import("./eventStream");
  const reports: unknown[][] = [];
  subscription = subscribeEvents(["node"], {
    onChannel: (channel, payload) => reports.push([channel, payload]),
    onReachability: (reachable) => reports.push(["reachable", reachable]),
  });
  await vi.waitFor(() => expect(openStreams).toHaveLength(1));
  openStreams[0]!.push(snapshot("boot-1", "first run"));
  await vi.waitFor(() => expect(reports).toContainEqual(["node", "first run"]));

  restartWithNewToken();
  await vi.waitFor(() => expect(openStreams).toHaveLength(1), { timeout: 5_000 });
  openStreams[0]!.push(snapshot("boot-2", "second run"));
  await vi.waitFor(() => expect(reports).toContainEqual(["node", "second run"]));

  expect(reports.filter((r) => r[0] === "reachable")).toEqual([
    ["reachable", true],
    ["reachable", false],
    ["reachable", true],
  ]);
  expect(seen.map((r) => r.headers.get("authorization"))).toEqual(["Bearer old", "Bearer old", "Bearer new"]);
  expect(tokenQuestions()).toBe(2);
});

it("a per-session stream refused for the old token is opened again with the new one", async () => {
  const { streamSessionEvents } = await import("./sessionEvents");
  const { getControlToken } = await import("@/core/transport/controlToken");
  expect(await getControlToken()).toBe("old");
  restartWithNewToken();
  const events: string[] = [];
  const ends: string[] = [];
  const streaming = streamSessionEvents(
    "n",
    "s",
    0,
    new AbortController().signal,
    (event) => events.push(event.kind),
    (text) => ends.push(text),
  );
  await vi.waitFor(() => expect(openStreams).toHaveLength(1));
  openStreams[0]!.push('data: {"sequence":1,"kind":"notice","data":""}\nevent: end\ndata: {"reason":"done"}\n');
  openStreams[0]!.end();
  await streaming;
  expect([events, ends]).toEqual([["notice"], ["done"]]);
  expect(seen.map((r) => r.headers.get("authorization"))).toEqual(["Bearer old", "Bearer new"]);
});
