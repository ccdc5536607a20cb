// Every route table of the stand-in daemon. A new area of the API adds its file under routes/
// and one line here.
import type { RouteTable } from "../route";
import { eventRoutes } from "./events";
import { sessionEventRoutes } from "./sessionEvents";
import { statusRoutes } from "./status";

export const routeTables: readonly RouteTable[] = [statusRoutes, eventRoutes, sessionEventRoutes];
