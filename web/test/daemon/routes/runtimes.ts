// Runtimes of this device and, under "/api/nodes/:node", of another device.
import { asBoolean, asNumber, asString, asStringList } from "@/core/records/decode";
import { decodeProvider, type Provider } from "@/core/records/runtimes";
import { providerWire } from "../fixtures/runtimes";
import { bodyJson, json, type Reply, type RouteContext, type RouteTable } from "../route";
import { ok } from "./devices";

/** Runs `handle` on the named runtime of the device the request names. */
function withProvider(context: RouteContext, handle: (provider: Provider, all: Provider[]) => Reply): Reply {
  const node = context.params.node ?? context.daemon.state.status.hostname;
  const all = context.daemon.state.fixtures.providers.get(node);
  if (!all) return json({ error: `no device named ${node}` }, 404);
  const provider = all.find((p) => p.name === context.params.name);
  return provider ? handle(provider, all) : json({ error: `no runtime named ${context.params.name}` }, 404);
}

/** The same route here and on another device. */
function routed(method: RouteTable[number]["method"], path: string, handle: (p: Provider, c: RouteContext) => Reply): RouteTable {
  const run = (context: RouteContext) => withProvider(context, (provider) => handle(provider, context));
  return [
    { method, path, handle: run },
    { method, path: `/api/nodes/:node${path.slice("/api".length)}`, handle: run },
  ];
}

const model = (context: RouteContext) => asString(bodyJson(context).model);

export const runtimeRoutes: RouteTable = [
  {
    method: "GET",
    path: "/api/providers",
    handle: ({ daemon }) =>
      json({ providers: (daemon.state.fixtures.providers.get(daemon.state.status.hostname) ?? []).map(providerWire) }),
  },
  {
    method: "POST",
    path: "/api/providers/custom",
    handle: (context) => {
      const body = bodyJson(context);
      const displayName = asString(body.displayName);
      const baseUrl = asString(body.baseUrl);
      if (displayName === "" || !/^https?:\/\//.test(baseUrl)) return json({ error: "a name and an http address are needed" }, 400);
      const fixtures = context.daemon.state.fixtures;
      const provider = decodeProvider({
        name: `custom-${fixtures.nextNumber++}`,
        displayName,
        custom: true,
        installed: true,
        baseUrl,
        dialects: asStringList(body.dialects).map((name) => ({ name, available: true })),
        settings: [{ key: "apiKey", type: "secret", label: "API key", value: { set: asString(body.apiKey) !== "" } }],
      });
      fixtures.providers.get(context.daemon.state.status.hostname)?.push(provider);
      return json(providerWire(provider));
    },
  },
  ...routed("PUT", "/api/providers/:name", (provider, context) => {
    const body = bodyJson(context);
    if ("shared" in body) provider.shared = asBoolean(body.shared);
    if ("sharedInterface" in body) provider.sharedInterface = asBoolean(body.sharedInterface);
    if ("baseUrl" in body) provider.baseUrl = asString(body.baseUrl);
    // The key itself is never kept here; only whether one is set.
    if ("apiKey" in body) {
      provider.apiKeySet = asString(body.apiKey) !== "";
      if (!provider.settings.some((s) => s.key === "apiKey")) {
        provider.settings.push({ key: "apiKey", type: "secret", label: "API key", defaultValue: "", required: false, hint: "", value: null, set: false });
      }
    }
    if ("contextLength" in body) {
      provider.settings = provider.settings.map((s) => (s.key === "contextLength" ? { ...s, value: asNumber(body.contextLength) } : s));
    }
    return json(providerWire(provider));
  }),
  ...routed("POST", "/api/providers/:name/install", (provider) => {
    if (provider.install?.phase === "running") return json({ error: `${provider.displayName} is already being installed` }, 409);
    provider.install = { phase: "running", command: provider.installPlan?.command ?? "", step: 1, stepCount: 2, outputTail: "", failureReason: "" };
    return ok();
  }),
  ...routed("POST", "/api/providers/:name/start", (provider, context) => {
    provider.reachable = true;
    const wanted = model(context);
    return json({ output: `started ${provider.name}${wanted ? ` with ${wanted}` : ""}` });
  }),
  ...routed("POST", "/api/providers/:name/stop", (provider) => {
    provider.reachable = false;
    return json({ output: `stopped ${provider.name}` });
  }),
  ...routed("POST", "/api/providers/:name/models/pull", (provider, context) => {
    const pull = { model: model(context), phase: "pulling", completedBytes: 0, totalBytes: 4e9, percent: 0, status: "pulling manifest", error: "", canCancel: true };
    if (pull.model === "") return json({ error: "name a model to pull" }, 400);
    // Pulling a model again replaces its finished or failed pull.
    provider.pulls = [...provider.pulls.filter((p) => p.model !== pull.model), pull];
    return json({ pull });
  }),
  ...routed("DELETE", "/api/providers/:name/pulls/:model*", (provider, context) => {
    const before = provider.pulls.length;
    provider.pulls = provider.pulls.filter((pull) => pull.model !== context.params.model);
    return provider.pulls.length < before ? ok() : json({ error: `no pull of ${context.params.model}` }, 404);
  }),
  ...routed("POST", "/api/providers/:name/models/load", (provider, context) => {
    const row = provider.modelRows.find((r) => r.name === model(context));
    if (!row) return json({ error: `${model(context)} is not in ${provider.name}` }, 404);
    row.state = "loaded";
    row.loadedContextLength = row.contextLength || 8192;
    return json({ contextLength: row.loadedContextLength });
  }),
  ...routed("POST", "/api/providers/:name/models/unload", (provider, context) => {
    const row = provider.modelRows.find((r) => r.name === model(context));
    if (row) row.state = "ready";
    return ok();
  }),
  ...routed("DELETE", "/api/providers/:name/models/:model*", (provider, context) => {
    const name = context.params.model;
    if (!provider.modelRows.some((r) => r.name === name)) return json({ error: `${name} is not in ${provider.name}` }, 404);
    provider.modelRows = provider.modelRows.filter((r) => r.name !== name);
    provider.models = provider.models.filter((m) => m !== name);
    return ok();
  }),
];
