// Problem reports, analytics, feedback, the privacy switches and relay usage.
import { asBoolean } from "@/core/records/decode";
import { bodyJson, json, type RouteContext, type RouteTable } from "../route";

function receive(context: RouteContext) {
  context.daemon.state.fixtures.received.push({ path: new URL(context.request.url ?? "/", "http://x").pathname, body: bodyJson(context) });
}

export const reportingRoutes: RouteTable = [
  {
    method: "POST",
    path: "/api/problems",
    handle: (context) => {
      receive(context);
      return json({ sent: true });
    },
  },
  {
    method: "POST",
    path: "/api/analytics",
    handle: (context) => {
      receive(context);
      return { status: 204 };
    },
  },
  {
    method: "POST",
    path: "/api/feedback",
    handle: (context) => {
      receive(context);
      return json({ sent: false, reason: "the report waits until this device is online" });
    },
  },
  { method: "GET", path: "/api/privacy", handle: ({ daemon }) => json(daemon.state.fixtures.privacy) },
  {
    method: "PUT",
    path: "/api/privacy",
    handle: (context) => {
      const body = bodyJson(context);
      const privacy = context.daemon.state.fixtures.privacy;
      if ("shareUsageStatistics" in body) privacy.shareUsageStatistics = asBoolean(body.shareUsageStatistics);
      if ("sendProblemReports" in body) privacy.sendProblemReports = asBoolean(body.sendProblemReports);
      return json(privacy);
    },
  },
  { method: "GET", path: "/api/relay-usage", handle: ({ daemon }) => json(daemon.state.fixtures.relayUsage) },
];
