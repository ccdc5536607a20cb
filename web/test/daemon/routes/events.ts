// The multiplexed event stream: GET /api/events?channels=a,b stays open and carries a snapshot,
// then deltas.
import type { RouteTable } from "../route";
import { openSse } from "../sse";

export const eventRoutes: RouteTable = [
  {
    method: "GET",
    path: "/api/events",
    handle: ({ daemon, query, response }) => {
      const channels = (query.get("channels") ?? "").split(",").filter((c) => c !== "");
      daemon.events.attach(openSse(response, daemon.corsHeaders), channels);
    },
  },
];
