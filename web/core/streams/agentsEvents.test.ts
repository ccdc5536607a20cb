import { expect, it, vi } from "vitest";
import type { Integration } from "@/core/records/gateway";
import { useStandin } from "@/test/daemon/useStandin";
import { subscribeAgents } from "./agentsEvents";

const standin = useStandin({ requireToken: "writes" });

it("subscribes to the agents channel alone and decodes its integrations", async () => {
  standin.daemon.state.channels = { agents: { integrations: [{ identifier: "coder", installed: true }] }, node: {} };
  const lists: Integration[][] = [];
  const subscription = subscribeAgents((list) => lists.push(list), () => undefined);
  try {
    await vi.waitFor(() => expect(lists).toHaveLength(1), { timeout: 5_000 });
    standin.daemon.events.publish("agents", { integrations: "not a list" });
    await vi.waitFor(() => expect(lists).toHaveLength(2), { timeout: 5_000 });
  } finally {
    subscription.stop();
  }
  expect(standin.daemon.log.at(-1)!.path).toBe("/api/events?channels=agents");
  expect(lists[0]!.map((i) => [i.identifier, i.displayName, i.installed])).toEqual([["coder", "coder", true]]);
  expect(lists[1]).toEqual([]);
});

it("reports a daemon without an event stream", async () => {
  vi.stubGlobal("fetch", async () => new Response("404 page not found", { status: 404 }));
  const unsupported = vi.fn();
  subscribeAgents(() => undefined, unsupported);
  await vi.waitFor(() => expect(unsupported).toHaveBeenCalledTimes(1), { timeout: 5_000 });
});
