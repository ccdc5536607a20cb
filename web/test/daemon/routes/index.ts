// Every route table of the stand-in daemon. A new area of the API adds its file under routes/
// and one line here.
import type { RouteTable } from "../route";
import { accessRoutes } from "./access";
import { agentRoutes } from "./agents";
import { eventRoutes } from "./events";
import { sessionEventRoutes } from "./sessionEvents";
import { statusRoutes } from "./status";
import { chatRoutes } from "./chat";
import { conversationRoutes } from "./conversations";
import { deviceRoutes } from "./devices";
import { gatewayRoutes } from "./gateway";
import { generateRoutes } from "./generate";
import { loginRoutes } from "./login";
import { gatewayApiRoutes } from "./gatewayApi";
import { reportingRoutes } from "./reporting";
import { runtimeRoutes } from "./runtimes";
import { sessionHookRoutes } from "./sessionHooks";
import { sessionRoutes } from "./sessions";
import { sessionContentRoutes } from "./sessionContents";
import { setupRoutes } from "./setup";
import { terminalRoutes } from "./terminals";
import { threeDimensionalRoutes } from "./threeDimensional";
import { toolServerRoutes } from "./toolServers";
import { tunnelRoutes } from "./tunnels";
import { transcribeRoutes } from "./transcribe";

export const routeTables: readonly RouteTable[] = [
  statusRoutes,
  eventRoutes,
  sessionEventRoutes,
  deviceRoutes,
  setupRoutes,
  threeDimensionalRoutes,
  conversationRoutes,
  chatRoutes,
  generateRoutes,
  runtimeRoutes,
  gatewayRoutes,
  agentRoutes,
  gatewayApiRoutes,
  toolServerRoutes,
  sessionRoutes,
  sessionContentRoutes,
  terminalRoutes,
  sessionHookRoutes,
  tunnelRoutes,
  reportingRoutes,
  accessRoutes,
  loginRoutes,
  transcribeRoutes,
];
