// The gateway's model directory and keys, and the coding agents.
import { randomBytes } from "node:crypto";
import { asBoolean, asString, asStringList } from "@/core/records/decode";
import { gatewayScopes, type GatewayKey, type GatewayScope, type Integration } from "@/core/records/gateway";
import { bodyJson, json, type Reply, type RouteContext, type RouteTable } from "../route";
import { ok } from "./devices";

function withIntegration(context: RouteContext, handle: (integration: Integration) => Reply): Reply {
  const found = context.daemon.state.fixtures.integrations.find((i) => i.identifier === context.params.id);
  return found ? handle(found) : json({ error: `no agent named ${context.params.id}` }, 404);
}

function newKey(identifier: string, label: string, scopes: GatewayScope[], defaultModel: string): GatewayKey {
  return {
    identifier,
    label,
    integration: "",
    scopes,
    defaultModel,
    allowedModels: [],
    createdAt: new Date().toISOString(),
    lastUsedAt: "",
    idleExpirySeconds: 0,
    revoked: false,
    expired: false,
  };
}

export const gatewayRoutes: RouteTable = [
  { method: "GET", path: "/api/gateway/models", handle: ({ daemon }) => json(daemon.state.fixtures.directory) },
  { method: "GET", path: "/api/gateway/keys", handle: ({ daemon }) => json({ keys: daemon.state.fixtures.keys }) },
  {
    method: "POST",
    path: "/api/gateway/keys",
    handle: (context) => {
      const body = bodyJson(context);
      const label = asString(body.label);
      if (label === "") return json({ error: "a key needs a name" }, 400);
      const fixtures = context.daemon.state.fixtures;
      const scopes = asStringList(body.scopes).filter((s): s is GatewayScope => (gatewayScopes as readonly string[]).includes(s));
      const key = newKey(`key-${++fixtures.nextNumber}`, label, scopes, asString(body.defaultModel));
      fixtures.keys.push(key);
      // The secret is handed out once and not kept, as the daemon keeps only its hash.
      return json({ key, secret: `tsk-${randomBytes(16).toString("hex")}` });
    },
  },
  {
    method: "DELETE",
    path: "/api/gateway/keys/:id",
    handle: ({ daemon, params }) => {
      const key = daemon.state.fixtures.keys.find((k) => k.identifier === params.id);
      if (!key) return json({ error: `no key ${params.id}` }, 404);
      key.revoked = true;
      return ok();
    },
  },
  { method: "GET", path: "/api/integrations", handle: ({ daemon }) => json({ integrations: daemon.state.fixtures.integrations }) },
  {
    method: "POST",
    path: "/api/integrations/:id/editor",
    handle: (context) =>
      withIntegration(context, (integration) => {
        const body = bodyJson(context);
        const model = asString(body.model);
        if (integration.editor?.note === "edited by hand" && !asBoolean(body.force)) {
          return json({ error: `the configuration of ${integration.displayName} was edited since it was written` }, 409);
        }
        integration.editor = { editor: integration.identifier, applied: true, model, note: "" };
        return json({ model, files: [`~/.${integration.identifier}/config.toml`], note: "" });
      }),
  },
  {
    method: "DELETE",
    path: "/api/integrations/:id/editor",
    handle: (context) =>
      withIntegration(context, (integration) => {
        if (integration.editor?.note === "edited by hand" && context.query.get("force") !== "true") {
          return json({ error: "the configuration was edited since it was written" }, 409);
        }
        integration.editor = null;
        return ok();
      }),
  },
  {
    method: "POST",
    path: "/api/integrations/:id/launch-plan",
    handle: (context) =>
      withIntegration(context, (integration) => {
        const model = asString(bodyJson(context).model);
        const directory = context.daemon.state.fixtures.directory.models;
        const qualifying = directory.filter((m) => m.dialects.includes(integration.requiredDialect)).map((m) => m.name);
        if (!qualifying.includes(model)) {
          return json({ error: `${model} cannot serve ${integration.displayName}`, qualifyingModels: qualifying }, 422);
        }
        // A launch plan comes with a key of its own, which the key list shows afterwards.
        const fixtures = context.daemon.state.fixtures;
        const keyIdentifier = `key-${++fixtures.nextNumber}`;
        fixtures.keys.push({ ...newKey(keyIdentifier, `${integration.displayName} launch`, ["models"], model), integration: integration.identifier });
        return json({
          model,
          shellCommand: `${integration.identifier} --model ${model}`,
          exportLine: "export TESSELYN_KEY=…",
          keyIdentifier,
        });
      }),
  },
];
