// The per-session event stream: history after `from`, then live events, then an end event.
import { json, type RouteTable } from "../route";
import { openSse } from "../sse";

export const sessionEventRoutes: RouteTable = [
  {
    method: "GET",
    path: "/api/sessions/:node/:id/events",
    handle: ({ daemon, params, query, response }) => {
      const node = params.node!;
      const id = params.id!;
      if (!daemon.state.sessions.has(`${node}/${id}`)) return json({ error: "no such session" }, 404);
      const from = Number(query.get("from") ?? "0");
      daemon.sessions.attach(node, id, openSse(response, daemon.corsHeaders), Number.isFinite(from) ? from : 0);
    },
  },
];
