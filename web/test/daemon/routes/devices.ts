// The devices of the network, what they serve, enrollment, reset and updates.
import { json, bodyJson, type RouteContext, type RouteTable, type Reply } from "../route";
import type { DeviceFixture } from "../fixtures/devices";

/** Runs `handle` on the device the request names (this device without a name); an unknown device is refused. */
export function withDevice(context: RouteContext, handle: (device: DeviceFixture) => Reply): Reply {
  const name = context.params.node ?? context.daemon.state.status.hostname;
  const device = context.daemon.state.fixtures.devices.get(name);
  return device ? handle(device) : json({ error: `no device named ${name}` }, 404);
}

/** A route for this device and the same route under "/api/nodes/:node" for another device. */
export function onEveryDevice(
  method: RouteTable[number]["method"],
  path: string,
  handle: (device: DeviceFixture, context: RouteContext) => Reply,
): RouteTable {
  const run = (context: RouteContext) => withDevice(context, (device) => handle(device, context));
  return [
    { method, path, handle: run },
    { method, path: `/api/nodes/:node${path.slice("/api".length)}`, handle: run },
  ];
}

/** A binary answer, written as it is. */
export function sendBytes(context: RouteContext, bytes: Uint8Array, contentType: string): void {
  context.response.writeHead(200, { ...context.daemon.corsHeaders, "Content-Type": contentType });
  context.response.end(Buffer.from(bytes));
}

/** The answer of an operation whose answer nothing reads. */
export const ok = () => json({ ok: true });

export const deviceRoutes: RouteTable = [
  {
    method: "GET",
    path: "/api/nodes",
    handle: ({ daemon }) => json({ nodes: [...daemon.state.fixtures.devices.values()].map((device) => device.node) }),
  },
  {
    method: "GET",
    path: "/api/capabilities",
    handle: ({ daemon, query }) => {
      const all = daemon.state.fixtures.capabilities;
      return json({ capabilities: query.get("state") === "all" ? all : all.filter((c) => c.state === "serving") });
    },
  },
  {
    method: "POST",
    path: "/api/enroll",
    handle: (context) => {
      const body = bodyJson(context);
      const state = context.daemon.state;
      if (typeof body.authenticationKey === "string" && body.authenticationKey.trim() === "") {
        return json({ error: "the enrollment key is empty" }, 400);
      }
      const hostname = typeof body.hostname === "string" && body.hostname !== "" ? body.hostname : state.status.hostname;
      const role = typeof body.role === "string" && body.role !== "" ? body.role : state.status.role || "both";
      // A key enrolls the computer without an account; otherwise it joins the signed-in one.
      const withKey = typeof body.authenticationKey === "string";
      state.status = { ...state.status, enrolled: true, hostname, role, accountName: withKey ? state.status.accountName : state.status.accountName || "ada" };
      return json(state.status);
    },
  },
  {
    method: "POST",
    path: "/api/reset",
    handle: (context) => {
      const { scope } = bodyJson(context);
      if (scope !== "everything" && scope !== "disconnect") return json({ error: "scope must be everything or disconnect" }, 400);
      const state = context.daemon.state;
      state.status = { ...state.status, enrolled: false, accountName: "" };
      if (scope === "everything") {
        state.fixtures.conversations = [];
        state.fixtures.generations = { ...state.fixtures.generations, generations: [] };
      }
      return ok();
    },
  },
  {
    method: "POST",
    path: "/api/update/app",
    handle: (context) =>
      withDevice(context, (device) => {
        const { phase, reason } = bodyJson(context);
        device.update = { ...device.update, appPhase: String(phase ?? ""), appError: String(reason ?? "") };
        return ok();
      }),
  },
  {
    method: "GET",
    path: "/api/nodes/:node/update",
    handle: (context) => withDevice(context, (device) => json(device.update)),
  },
  {
    method: "POST",
    path: "/api/nodes/:node/update/apply",
    handle: (context) =>
      withDevice(context, (device) => {
        if (!device.node.online) return json({ error: `${device.node.hostname} is offline` }, 409);
        device.update = { ...device.update, phase: "downloading", requested: true };
        return json(device.update);
      }),
  },
  {
    method: "POST",
    path: "/api/nodes/:node/reset",
    handle: (context) =>
      withDevice(context, (device) => {
        const fixtures = context.daemon.state.fixtures;
        fixtures.devices.delete(device.node.hostname);
        fixtures.capabilities = fixtures.capabilities.filter((c) => c.node !== device.node.hostname);
        return ok();
      }),
  },
];
