// Test hooks, not part of the daemon's API: change a listed session as its device would report it
// (its state, whether it works or waits for the user) and publish the "sessions" channel.
import { asBoolean, asObject, asString } from "@/core/records/decode";
import { bodyJson, json, type RouteTable } from "../route";

export const sessionHookRoutes: RouteTable = [
  {
    method: "POST",
    path: "/api/test/sessions/:node/:id",
    handle: (context) => {
      const { daemon, params } = context;
      const fixtures = daemon.state.fixtures;
      const session = fixtures.sessionDevices
        .find((d) => d.node === params.node)
        ?.sessions.find((s) => s.identifier === params.id);
      if (!session) return json({ error: "no such session" }, 404);
      const change = asObject(bodyJson(context));
      if ("state" in change) session.state = asString(change.state);
      if ("reason" in change) session.reason = asString(change.reason);
      if ("working" in change) session.working = asBoolean(change.working);
      if ("awaitingPermission" in change) session.awaitingPermission = asBoolean(change.awaitingPermission);
      if ("awaitingInput" in change) session.awaitingInput = asBoolean(change.awaitingInput);
      session.needsYou = session.awaitingPermission || session.awaitingInput;
      daemon.events.publish("sessions", { policy: fixtures.policy, devices: fixtures.sessionDevices });
      return json(session);
    },
  },
];
