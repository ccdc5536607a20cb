// This device's status.
import { json, type RouteTable } from "../route";

export const statusRoutes: RouteTable = [
  { method: "GET", path: "/api/status", handle: ({ daemon }) => json(daemon.state.status) },
];
