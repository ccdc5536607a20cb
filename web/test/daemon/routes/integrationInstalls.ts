// Installing a coding agent or its adapter: the job runs, then ends as the plan says; the end is
// published on the "agents" channel as the daemon does.
import type { Integration } from "@/core/records/gateway";
import type { InstallJob } from "@/core/records/install";
import { bodyJson, json, type RouteContext, type RouteTable } from "../route";
import { ok } from "./devices";

function finish(context: RouteContext, integration: Integration, part: "agent" | "adapter") {
  const { daemon } = context;
  const plan = daemon.state.fixtures.integrationInstallPlan;
  const job = part === "agent" ? integration.installJob : integration.adapterJob;
  if (!job || job.phase !== "running") return;
  const ended: InstallJob = { ...job, phase: plan.outcome, step: job.stepCount, failureReason: plan.outcome === "failed" ? plan.failureReason : "" };
  if (part === "agent") {
    integration.installJob = ended;
    if (plan.outcome === "succeeded") integration.installed = true;
  } else {
    integration.adapterJob = ended;
    if (plan.outcome === "succeeded") integration.agentSessions = true;
  }
  daemon.events.publish("agents", { integrations: daemon.state.fixtures.integrations });
}

export const integrationInstallRoutes: RouteTable = [
  {
    method: "POST",
    path: "/api/integrations/:id/install",
    handle: (context) => {
      const integration = context.daemon.state.fixtures.integrations.find((i) => i.identifier === context.params.id);
      if (!integration) return json({ error: `no agent named ${context.params.id}` }, 404);
      const part = bodyJson(context).part === "adapter" ? "adapter" : "agent";
      const plan = part === "agent" ? integration.install : integration.adapterPlan;
      if (!plan) return json({ error: `${integration.displayName} has no ${part} install here` }, 409);
      const job: InstallJob = { phase: "running", command: plan.command, step: 1, stepCount: 1, outputTail: "", failureReason: "" };
      if (part === "agent") integration.installJob = job;
      else integration.adapterJob = job;
      setTimeout(() => finish(context, integration, part), context.daemon.state.fixtures.integrationInstallPlan.runMs);
      return ok();
    },
  },
];
