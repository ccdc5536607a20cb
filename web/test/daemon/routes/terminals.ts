// A terminal session's input comes back as its output, as a shell's echo would; the bytes that
// arrived are kept for tests.
import { asString } from "@/core/records/decode";
import { bodyJson, json, type RouteTable } from "../route";
import { ok } from "./devices";

export const terminalRoutes: RouteTable = [
  {
    method: "POST",
    path: "/api/sessions/:node/:id/input",
    handle: (context) => {
      const { daemon, params } = context;
      const name = params.node === "local" ? daemon.state.status.hostname : params.node;
      const device = daemon.state.fixtures.sessionDevices.find((d) => d.node === name);
      if (!device?.sessions.some((s) => s.identifier === params.id)) return json({ error: "no such session" }, 404);
      const bytes = Buffer.from(asString(bodyJson(context).data), "base64");
      daemon.state.fixtures.terminalInput.push({ node: params.node!, id: params.id!, bytes: [...bytes] });
      daemon.sessions.append(params.node!, params.id!, "output", new Uint8Array(bytes));
      return ok();
    },
  },
];
