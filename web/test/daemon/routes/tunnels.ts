// Forwards of other devices' ports to this one, and the ports this device publishes.
import { asNumber, asString } from "@/core/records/decode";
import { bodyJson, json, type RouteTable } from "../route";
import { ok } from "./devices";

export const tunnelRoutes: RouteTable = [
  { method: "GET", path: "/api/tunnels", handle: ({ daemon }) => json(daemon.state.fixtures.tunnels) },
  {
    method: "POST",
    path: "/api/tunnels",
    handle: (context) => {
      const body = bodyJson(context);
      const tunnels = context.daemon.state.fixtures.tunnels;
      const node = asString(body.node);
      const forwardable = asString(body.forwardable);
      const offered = tunnels.fleet.find((f) => f.node === node)?.forwardables.find((f) => f.identifier === forwardable);
      if (!offered) return json({ error: `${node} offers no ${forwardable}` }, 404);
      const taken = new Set(tunnels.forwards.map((f) => f.localPort));
      let localPort = offered.port;
      while (taken.has(localPort)) localPort += 1;
      const forward = { node, forwardable, label: offered.label, localPort, samePort: localPort === offered.port, url: `http://127.0.0.1:${localPort}`, connections: 0 };
      tunnels.forwards.push(forward);
      return json(forward);
    },
  },
  {
    method: "POST",
    path: "/api/tunnels/close",
    handle: (context) => {
      const key = asString(bodyJson(context).key);
      const tunnels = context.daemon.state.fixtures.tunnels;
      const before = tunnels.forwards.length;
      tunnels.forwards = tunnels.forwards.filter((f) => `${f.node}/${f.forwardable}` !== key);
      return tunnels.forwards.length < before ? ok() : json({ error: `no forward ${key}` }, 404);
    },
  },
  {
    method: "POST",
    path: "/api/ports",
    handle: (context) => {
      const body = bodyJson(context);
      const port = asNumber(body.port);
      if (!Number.isInteger(port) || port < 1 || port > 65_535) return json({ error: "not a port" }, 400);
      const tunnels = context.daemon.state.fixtures.tunnels;
      tunnels.published = [...tunnels.published.filter((p) => p.port !== port), { port, label: asString(body.label) }];
      return ok();
    },
  },
  {
    method: "DELETE",
    path: "/api/ports/:port",
    handle: ({ daemon, params }) => {
      const tunnels = daemon.state.fixtures.tunnels;
      tunnels.published = tunnels.published.filter((p) => String(p.port) !== params.port);
      return ok();
    },
  },
];
