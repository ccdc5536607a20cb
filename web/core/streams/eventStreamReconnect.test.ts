// The event stream against the stand-in daemon, with real time: a daemon that restarts, one
// that breaks the stream, and a daemon that writes events no client should apply.
import { afterEach, expect, it, vi } from "vitest";
import { useStandin } from "@/test/daemon/useStandin";
import { subscribeEvents, type EventSubscription } from "./eventStream";

const standin = useStandin({ requireToken: "writes" });
let subscription: EventSubscription | undefined;
afterEach(() => subscription?.stop());

function follow(channels: string[]) {
  const seen: unknown[][] = [];
  subscription = subscribeEvents(channels, {
    onChannel: (channel, payload) => seen.push([channel, payload]),
    onReachability: (reachable) => seen.push(["reachable", reachable]),
  });
  return seen;
}

it("follows a daemon that restarts: the new run's snapshot, then its deltas", async () => {
  standin.daemon.state.channels = { node: "first run" };
  const seen = follow(["node"]);
  await vi.waitFor(() => expect(seen).toContainEqual(["node", "first run"]), { timeout: 5_000 });
  standin.daemon.state.channels = { node: "second run" };
  standin.daemon.events.restart("boot-2");
  await vi.waitFor(() => expect(seen).toContainEqual(["node", "second run"]), { timeout: 5_000 });
  standin.daemon.events.publish("node", "after the restart");
  await vi.waitFor(() => expect(seen.at(-1)).toEqual(["node", "after the restart"]), { timeout: 5_000 });
  expect(seen.filter((s) => s[0] === "reachable")).toEqual([
    ["reachable", true],
    ["reachable", false],
    ["reachable", true],
  ]);
});

it("drops what a confused daemon writes: foreign runs, old sequences, broken lines", async () => {
  standin.daemon.state.channels = { node: "start" };
  standin.daemon.events.restart("boot-3");
  const seen = follow(["node"]);
  await vi.waitFor(() => expect(seen).toContainEqual(["node", "start"]), { timeout: 5_000 });
  standin.daemon.events.sendRaw('event: delta\ndata: {"bootId":"boot-other","sequence":99,"channel":"node","payload":"foreign"}\n\n');
  standin.daemon.events.sendRaw('event: delta\ndata: {"bootId":"boot-3","sequence":1,"channel":"node","payload":"old"}\n\n');
  standin.daemon.events.sendRaw("event: delta\ndata: {not json\n\n");
  standin.daemon.events.publish("node", "fresh");
  await vi.waitFor(() => expect(seen.at(-1)).toEqual(["node", "fresh"]), { timeout: 5_000 });
  expect(seen.map((s) => s[1])).toEqual([true, "start", "fresh"]);
});
