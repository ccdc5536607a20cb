// Installing coding agents and their adapters: the job advances by itself and every change is
// published on the "agents" channel, as the daemon does.
import { bodyJson, json, type RouteTable } from "../route";
import { startInstallJob } from "../installJobs";
import { ok } from "./devices";

export const agentRoutes: RouteTable = [
  {
    method: "POST",
    path: "/api/integrations/:id/install",
    handle: (context) => {
      const { daemon, params } = context;
      const integration = daemon.state.fixtures.integrations.find((i) => i.identifier === params.id);
      if (!integration) return json({ error: `no agent named ${params.id}` }, 404);
      const adapter = bodyJson(context).part === "adapter";
      const plan = adapter ? integration.adapterPlan : integration.install;
      if (!plan?.available) return json({ error: `${integration.displayName} cannot be installed here` }, 409);
      const publish = () => daemon.events.publish("agents", { integrations: daemon.state.fixtures.integrations });
      const asked = daemon.state.fixtures.integrationInstallPlan;
      const failure = asked.outcome === "failed" ? asked.failureReason || "the install failed" : undefined;
      const job = startInstallJob(plan, publish, () => {
        if (adapter) integration.agentSessions = true;
        else {
          integration.installed = true;
          integration.executable = `/home/ada/.local/bin/${integration.identifier}`;
        }
      }, undefined, failure);
      if (adapter) integration.adapterJob = job;
      else integration.installJob = job;
      publish();
      return ok();
    },
  },
];
