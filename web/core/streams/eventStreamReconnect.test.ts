// The event stream against the stand-in daemon, with real time: a daemon that restarts, one
// that breaks the stream, and a daemon that writes events no client should apply.
import { afterAll, afterEach, beforeAll, expect, it, vi } from "vitest";
import { fetchToStandin } from "@/test/daemon/redirectFetch";
import { startStandin, type Standin } from "@/test/daemon/server";
import { subscribeEvents, type EventSubscription } from "./eventStream";

let daemon: Standin;
let subscription: EventSubscription | undefined;
beforeAll(async () => {
  daemon = await startStandin({ port: 0 });
});
afterAll(() => daemon.close());
afterEach(() => {
  subscription?.stop();
  vi.unstubAllGlobals();
});

function follow(channels: string[]) {
  const seen: unknown[][] = [];
  vi.stubGlobal("fetch", fetchToStandin(daemon));
  subscription = subscribeEvents(channels, {
    onChannel: (channel, payload) => seen.push([channel, payload]),
    onReachability: (reachable) => seen.push(["reachable", reachable]),
  });
  return seen;
}

it("follows a daemon that restarts: the new run's snapshot, then its deltas", async () => {
  daemon.state.channels = { node: "first run" };
  const seen = follow(["node"]);
  await vi.waitFor(() => expect(seen).toContainEqual(["node", "first run"]), { timeout: 5_000 });
  daemon.state.channels = { node: "second run" };
  daemon.events.restart("boot-2");
  await vi.waitFor(() => expect(seen).toContainEqual(["node", "second run"]), { timeout: 5_000 });
  daemon.events.publish("node", "after the restart");
  await vi.waitFor(() => expect(seen.at(-1)).toEqual(["node", "after the restart"]), { timeout: 5_000 });
  expect(seen.filter((s) => s[0] === "reachable")).toEqual([
    ["reachable", true],
    ["reachable", false],
    ["reachable", true],
  ]);
});

it("drops what a confused daemon writes: foreign runs, old sequences, broken lines", async () => {
  daemon.state.channels = { node: "start" };
  daemon.events.restart("boot-3");
  const seen = follow(["node"]);
  await vi.waitFor(() => expect(seen).toContainEqual(["node", "start"]), { timeout: 5_000 });
  daemon.events.sendRaw('event: delta\ndata: {"bootId":"boot-other","sequence":99,"channel":"node","payload":"foreign"}\n\n');
  daemon.events.sendRaw('event: delta\ndata: {"bootId":"boot-3","sequence":1,"channel":"node","payload":"old"}\n\n');
  daemon.events.sendRaw("event: delta\ndata: {not json\n\n");
  daemon.events.publish("node", "fresh");
  await vi.waitFor(() => expect(seen.at(-1)).toEqual(["node", "fresh"]), { timeout: 5_000 });
  expect(seen.map((s) => s[1])).toEqual([true, "start", "fresh"]);
});
