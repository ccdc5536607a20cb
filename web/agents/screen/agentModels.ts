// Which models of the directory can serve a coding agent, and the words the agent cards use.
import type { GatewayModel, Integration } from "@/core/records/gateway";
import { ApiError } from "@/core/transport/errors";

const dialectLabels: Record<string, string> = {
  "anthropic-messages": "Anthropic Messages API",
  "openai-responses": "OpenAI Responses API",
  "openai-chat": "OpenAI Chat Completions API",
};

export function dialectLabel(dialect: string): string {
  return Object.hasOwn(dialectLabels, dialect) ? dialectLabels[dialect]! : dialect;
}

type Agent = Pick<Integration, "identifier">;

/** Models serving now, on a connected device, that work with the agent: what its card counts. */
export const modelsServingAgent = (models: readonly GatewayModel[], agent: Agent): GatewayModel[] =>
  models.filter((m) => m.state === "serving" && m.online && m.worksWith.includes(agent.identifier));

/** Chat models serving that work with the agent, online or not: what a launch may name. */
export const launchModels = (models: readonly GatewayModel[], agent: Agent): GatewayModel[] =>
  models.filter((m) => m.state === "serving" && m.modality === "chat" && m.worksWith.includes(agent.identifier));

/** Chat models serving on a connected device that work with the agent: what an editor may be set to. */
export const editorModels = (models: readonly GatewayModel[], agent: Agent): GatewayModel[] =>
  launchModels(models, agent).filter((m) => m.online);

export function agentCardDescription(integration: Integration, models: readonly GatewayModel[]): string {
  const count = modelsServingAgent(models, integration).length;
  return `Talks the ${dialectLabel(integration.requiredDialect)} · ${count} ${count === 1 ? "model" : "models"} on your fleet can serve it`;
}

/** A refusal because the user edited the file the daemon wrote: a forced retry may replace it. */
export const editedSince = (error: unknown): boolean =>
  error instanceof ApiError && error.status === 409 && error.message.includes("edited since");
