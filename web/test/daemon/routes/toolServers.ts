// MCP tool servers: the list and its channel, switching, sharing, installing, stopping, removing,
// and adding them from the registry, from other applications or by hand.
import { asObject, asString, asStringList, asStringMap } from "@/core/records/decode";
import { bodyJson, json, type Reply, type RouteContext, type RouteTable } from "../route";
import { startInstallJob } from "../installJobs";
import type { Standin } from "../server";
import { addServer, registryInstallPlan, toolServerState, toolServersAnswer, wireToolServer, type ToolServerState } from "../toolServers";
import { ok } from "./devices";

const stateOf = (daemon: Standin) => toolServerState(daemon.state.fixtures);
const publish = (daemon: Standin) => daemon.events.publish("toolServers", toolServersAnswer(stateOf(daemon)));

function withServer(context: RouteContext, handle: (server: ToolServerState["servers"][number], state: ToolServerState) => Reply): Reply {
  const state = stateOf(context.daemon);
  const server = state.servers.find((s) => s.identifier === context.params.id);
  if (!server) return json({ error: `no tool server ${context.params.id}` }, 404);
  const reply = handle(server, state);
  if ((reply.status ?? 200) < 300) publish(context.daemon);
  return reply;
}

const slug = (text: string) => text.toLowerCase().replace(/[^a-z0-9]+/g, "-").replace(/^-|-$/g, "") || "server";

function uniqueIdentifier(state: ToolServerState, wanted: string): string {
  let identifier = slug(wanted);
  for (let n = 2; state.servers.some((s) => s.identifier === identifier); n++) identifier = `${slug(wanted)}-${n}`;
  return identifier;
}

function addFromRegistry(state: ToolServerState, body: Record<string, unknown>): Reply {
  const name = asString(body.name);
  const server = state.registry.find((s) => s.name === name && s.version === asString(body.version));
  const option = server?.options.find((o) => o.index === body.option);
  if (!server || !option?.supported) return json({ error: `the registry lists no usable ${name} ${asString(body.version)}` }, 400);
  const environment = asStringMap(body.environment);
  const headers = asStringMap(body.headers);
  for (const field of [...option.environment, ...option.headers]) {
    const given = environment[field.name] ?? headers[field.name] ?? "";
    if (field.required && field.default === "" && given.trim() === "") return json({ error: `${field.name} is required` }, 400);
  }
  server.added = true;
  const remote = option.kind === "remote";
  const arguments_ = body.arguments === undefined ? option.arguments : asStringList(body.arguments);
  return json({
    toolServer: wireToolServer(
      addServer(
        state,
        {
          identifier: uniqueIdentifier(state, server.title),
          displayName: server.title,
          origin: "registry",
          unverified: server.unverified,
          publisher: server.publisher,
          transport: remote
            ? { type: "http", url: option.url, command: "", arguments: [], environment: {}, headers: {} }
            : { type: "stdio", command: option.command, arguments: arguments_, url: "", environment: {}, headers: {} },
          installed: remote,
          installPlan: remote ? null : registryInstallPlan(option.installCommand),
          package: remote ? null : { registryType: option.registryType, identifier: option.identifier, version: option.version || server.version },
        },
        environment,
        headers,
      ),
    ),
  });
}

function addCustom(state: ToolServerState, body: Record<string, unknown>): Reply {
  const displayName = asString(body.displayName).trim();
  const transport = asObject(body.transport);
  const http = transport.type === "http";
  const target = asString(http ? transport.url : transport.command).trim();
  if (displayName === "") return json({ error: "a tool server needs a name" }, 400);
  if (target === "") return json({ error: http ? "an address is needed" : "a command is needed" }, 400);
  const server = addServer(
    state,
    {
      identifier: uniqueIdentifier(state, displayName),
      displayName,
      origin: "custom",
      transport: http
        ? { type: "http", url: target, command: "", arguments: [], environment: {}, headers: {} }
        : { type: "stdio", command: target, arguments: asStringList(transport.arguments), url: "", environment: {}, headers: {} },
    },
    http ? {} : asStringMap(transport.environment),
    http ? asStringMap(transport.headers) : {},
  );
  return json({ toolServer: wireToolServer(server) });
}

export const toolServerRoutes: RouteTable = [
  { method: "GET", path: "/api/tool-servers", handle: ({ daemon }) => json(toolServersAnswer(stateOf(daemon))) },
  {
    method: "GET",
    path: "/api/tool-servers/registry",
    handle: ({ daemon, query }) => {
      const search = (query.get("search") ?? "").toLowerCase();
      const servers = stateOf(daemon).registry.filter((s) =>
        [s.name, s.title, s.description].some((text) => text.toLowerCase().includes(search)),
      );
      return json({ servers });
    },
  },
  {
    method: "POST",
    path: "/api/tool-servers",
    handle: (context) => {
      const body = bodyJson(context);
      const state = stateOf(context.daemon);
      const reply =
        body.registry !== undefined
          ? addFromRegistry(state, asObject(body.registry))
          : body.custom !== undefined
            ? addCustom(state, asObject(body.custom))
            : json({ error: "say what to add: registry or custom" }, 400);
      if ((reply.status ?? 200) < 300) publish(context.daemon);
      return reply;
    },
  },
  {
    method: "POST",
    path: "/api/tool-servers/import/scan",
    handle: ({ daemon }) => json({ notes: ["Windsurf is not installed here."], candidates: stateOf(daemon).candidates }),
  },
  {
    method: "POST",
    path: "/api/tool-servers/import",
    handle: (context) => {
      const state = stateOf(context.daemon);
      const added: unknown[] = [];
      const refused: Record<string, string> = {};
      for (const identifier of asStringList(bodyJson(context).candidates)) {
        const candidate = state.candidates.find((c) => c.identifier === identifier);
        const reason = !candidate
          ? "no such server was found"
          : candidate.refusal || state.importRefusals[identifier] || (candidate.alreadyAdded ? "it is already added" : "");
        if (!candidate || reason) {
          refused[identifier] = reason;
          continue;
        }
        candidate.alreadyAdded = true;
        const npx = candidate.package !== null && !candidate.installed;
        const server = addServer(
          state,
          {
            identifier: uniqueIdentifier(state, candidate.name),
            displayName: candidate.name,
            origin: "imported",
            transport: { ...candidate.transport, environment: {}, headers: {} },
            installed: !npx,
            installPlan: npx ? registryInstallPlan(candidate.installCommand) : null,
            package: candidate.package,
          },
          {},
          {},
        );
        added.push(wireToolServer(server));
      }
      if (added.length > 0) publish(context.daemon);
      return json({ added, refused });
    },
  },
  {
    method: "PUT",
    path: "/api/tool-servers/:id",
    handle: (context) =>
      withServer(context, (server) => {
        const body = bodyJson(context);
        if (typeof body.enabled === "boolean") {
          server.enabled = body.enabled;
          if (!body.enabled) {
            server.shared = false;
            server.running = false;
          }
        }
        if (typeof body.shared === "boolean") {
          if (body.shared && !server.enabled) return json({ error: "switch it on before sharing it" }, 409);
          server.shared = body.shared;
        }
        return json({ toolServer: wireToolServer(server) });
      }),
  },
  {
    method: "DELETE",
    path: "/api/tool-servers/:id",
    handle: (context) =>
      withServer(context, (server, state) => {
        if (!server.removable) return json({ error: `${server.displayName} comes with Tesselyn and cannot be removed` }, 409);
        state.servers = state.servers.filter((s) => s !== server);
        state.secrets.delete(server.identifier);
        return ok();
      }),
  },
  {
    method: "POST",
    path: "/api/tool-servers/:id/install",
    handle: (context) =>
      withServer(context, (server) => {
        if (!server.installPlan?.available) return json({ error: `${server.displayName} cannot be installed here` }, 409);
        server.install = startInstallJob(server.installPlan, () => publish(context.daemon), () => {
          server.installed = true;
        });
        return ok();
      }),
  },
  {
    method: "POST",
    path: "/api/tool-servers/:id/stop",
    handle: (context) =>
      withServer(context, (server) => {
        server.running = false;
        server.state = "stopped";
        return json({ toolServer: wireToolServer(server) });
      }),
  },
];
