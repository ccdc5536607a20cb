// Sessions on every device, the policy, folders, repositories and GitHub.
import { asString } from "@/core/records/decode";
import { decodeSessionPolicy, decodeSessionSummary, type SessionDevice, type SessionSummary } from "@/core/records/sessions";
import { bodyJson, json, type Reply, type RouteContext, type RouteTable } from "../route";
import { ok } from "./devices";

function deviceNamed(context: RouteContext): SessionDevice | undefined {
  const fixtures = context.daemon.state.fixtures;
  const name = context.params.node === "local" ? context.daemon.state.status.hostname : context.params.node;
  return fixtures.sessionDevices.find((d) => d.node === name);
}

export function withSession(
  context: RouteContext,
  handle: (session: SessionSummary, device: SessionDevice) => Reply | void,
): Reply | void {
  const device = deviceNamed(context);
  const session = device?.sessions.find((s) => s.identifier === context.params.id);
  return device && session ? handle(session, device) : json({ error: "no such session" }, 404);
}

/** An operation on a session that only has to exist. */
const onSession = (path: string, change: (session: SessionSummary) => void = () => undefined): RouteTable[number] => ({
  method: "POST",
  path: `/api/sessions/:node/:id/${path}`,
  handle: (context) =>
    withSession(context, (session) => {
      change(session);
      return ok();
    }),
});

const folderOf = (context: RouteContext, path: string) => context.daemon.state.fixtures.folders.get(path);

export const sessionRoutes: RouteTable = [
  {
    method: "GET",
    path: "/api/sessions",
    handle: ({ daemon }) => json({ policy: daemon.state.fixtures.policy, devices: daemon.state.fixtures.sessionDevices }),
  },
  {
    method: "POST",
    path: "/api/sessions",
    handle: (context) => {
      const body = bodyJson(context);
      const device = deviceNamed({ ...context, params: { node: asString(body.node) } });
      if (!device) return json({ error: `no device named ${asString(body.node)}` }, 404);
      if (body.kind !== "agent" && body.kind !== "terminal") return json({ error: "kind must be agent or terminal" }, 400);
      const identifier = `s-new-${context.daemon.state.fixtures.nextNumber++}`;
      device.sessions.push(
        decodeSessionSummary(
          { identifier, kind: body.kind, agent: body.agent, workspace: body.workspace, model: body.model, state: "running", callerName: "this device", startedAt: new Date().toISOString() },
          device.node,
        ),
      );
      // Its stream exists from the start; a terminal greets with a prompt.
      context.daemon.sessions.ensure(device.node, identifier);
      if (body.kind === "terminal") context.daemon.sessions.append(device.node, identifier, "output", "$ ");
      return json({ node: device.node, identifier });
    },
  },
  {
    method: "POST",
    path: "/api/sessions/terminate-all",
    // Ends every session of this device and turns sessions off, as the daemon does.
    handle: ({ daemon }) => {
      let terminated = 0;
      for (const device of daemon.state.fixtures.sessionDevices.filter((entry) => entry.thisDevice)) {
        for (const session of device.sessions) {
          if (session.state !== "running") continue;
          session.state = "killed";
          terminated += 1;
        }
      }
      daemon.state.fixtures.policy = { ...daemon.state.fixtures.policy, enabled: false };
      return json({ terminated });
    },
  },
  {
    method: "PUT",
    path: "/api/sessions/policy",
    handle: (context) => {
      context.daemon.state.fixtures.policy = decodeSessionPolicy(bodyJson(context));
      return json(context.daemon.state.fixtures.policy);
    },
  },
  {
    method: "POST",
    path: "/api/sessions/:node/:id/prompt",
    handle: (context) =>
      withSession(context, (session) => {
        if (session.state !== "running") return json({ error: "the session has ended" }, 409);
        return json({ delivery: session.working ? "queued" : "sent" });
      }),
  },
  onSession("resize"),
  onSession("config"),
  onSession("mode"),
  onSession("elicitation", (session) => void (session.awaitingInput = false)),
  onSession("permission", (session) => void (session.awaitingPermission = false)),
  onSession("cancel", (session) => void (session.working = false)),
  {
    method: "DELETE",
    path: "/api/sessions/:node/:id/queue/:item",
    handle: (context) => withSession(context, () => ok()),
  },
  {
    method: "DELETE",
    path: "/api/sessions/:node/:id",
    handle: (context) =>
      withSession(context, (session) => {
        session.state = "killed";
        session.endedAt = new Date().toISOString();
        return ok();
      }),
  },
  {
    method: "POST",
    path: "/api/sessions/:node/:id/forget",
    handle: (context) =>
      withSession(context, (session, device) => {
        device.sessions = device.sessions.filter((s) => s !== session);
        return ok();
      }),
  },
  {
    method: "GET",
    path: "/api/sessions/:node/resumable",
    handle: ({ query }) =>
      json({
        sessions: [
          { acpSessionId: "acp-77", title: `Earlier ${query.get("agent")} work`, updatedAt: "2025-04-29T18:00:00Z", cwd: query.get("workspace"), openIn: "" },
        ],
      }),
  },
  {
    method: "GET",
    path: "/api/sessions/:node/folders",
    handle: (context) => {
      const listing = folderOf(context, context.query.get("path") ?? "/home/ada/code");
      return listing ? json(listing) : json({ error: "no such folder" }, 404);
    },
  },
  {
    method: "POST",
    path: "/api/sessions/:node/folders",
    handle: (context) => {
      const path = asString(bodyJson(context).path);
      const cut = path.lastIndexOf("/");
      const parent = folderOf(context, path.slice(0, cut));
      if (!parent || cut < 0) return json({ error: "the parent folder does not exist" }, 400);
      parent.entries.push({ name: path.slice(cut + 1), path, repository: false, branch: "" });
      const listing = { ...parent, path, parent: parent.path, entries: [] };
      context.daemon.state.fixtures.folders.set(path, listing);
      return json(listing);
    },
  },
  { method: "GET", path: "/api/sessions/:node/repositories", handle: ({ daemon }) => json(daemon.state.fixtures.repositories) },
  { method: "GET", path: "/api/sessions/:node/:id/github", handle: (context) => withSession(context, () => json(context.daemon.state.fixtures.gitHub)) },
  {
    method: "POST",
    path: "/api/sessions/:node/:id/github/publish",
    handle: (context) =>
      withSession(context, () => {
        const fixtures = context.daemon.state.fixtures;
        fixtures.gitHub = { ...fixtures.gitHub, pushed: true, uncommitted: 0, pullRequest: "https://github.example.test/ada/site/pull/12", pullRequestState: "OPEN" };
        return json(fixtures.gitHub);
      }),
  },
];
