// The streamed generation: one picture per request, stored as the daemon stores it; a prompt
// with "fail" in it fails after starting, as a model that runs out of memory would.
import { asString } from "@/core/records/decode";
import { bodyJson, json, type RouteTable } from "../route";
import { openSse } from "../sse";
import { storeFrames } from "./chat";

let generationCount = 0;

export const generateRoutes: RouteTable = [
  {
    method: "POST",
    path: "/api/generate",
    handle: async (context) => {
      const { daemon } = context;
      const body = bodyJson(context);
      if (asString(body.node) === "" || asString(body.nodeAddress) === "") return json({ error: "node and nodeAddress are required" }, 400);
      const stream = openSse(context.response, daemon.corsHeaders);
      stream.event("started", {});
      await new Promise((resolve) => setTimeout(resolve, 20));
      if (/fail/.test(asString(body.prompt))) stream.event("failed", { reason: "the model ran out of memory" });
      else for (const artifact of storeFrames(daemon, `gen-${++generationCount}`, 1)) stream.event("artifact", artifact);
      stream.end();
    },
  },
];
