// The gateway calls the playground offers, their example bodies and headers, and which models
// each one can name.
import type { GatewayModel } from "@/core/records/gateway";

export type GatewayApi = "openai" | "anthropic";

export interface PlaygroundEndpoint {
  key: string;
  api: GatewayApi;
  method: "GET" | "POST";
  path: string;
  label: string;
  /** Absent for the model list, which any served model appears in. */
  dialect?: string;
  streams: boolean;
  /** The example body for a model name; absent for GET. */
  example?: (model: string) => string;
}

export const examplePrompt = "Say hello in three languages, one line each.";
export const anthropicVersion = "2023-06-01";
export const apiLabels: Record<GatewayApi, string> = { openai: "OpenAI API", anthropic: "Anthropic API" };

const json = (value: unknown) => JSON.stringify(value, null, 2);
const user = { role: "user", content: examplePrompt };

export const playgroundEndpoints: readonly PlaygroundEndpoint[] = [
  { key: "openai-models", api: "openai", method: "GET", path: "/v1/models", label: "List models", streams: false },
  {
    key: "openai-chat",
    api: "openai",
    method: "POST",
    path: "/v1/chat/completions",
    label: "Chat completions",
    dialect: "openai-chat",
    streams: true,
    example: (model) =>
      json({ model, messages: [{ role: "system", content: "You are concise." }, user], max_tokens: 1024, stream: true }),
  },
  {
    key: "openai-completions",
    api: "openai",
    method: "POST",
    path: "/v1/completions",
    label: "Completions",
    dialect: "openai-completions",
    streams: true,
    example: (model) => json({ model, prompt: "def fibonacci(n):\n", max_tokens: 64, stream: true }),
  },
  {
    key: "openai-responses",
    api: "openai",
    method: "POST",
    path: "/v1/responses",
    label: "Responses",
    dialect: "openai-responses",
    streams: true,
    example: (model) => json({ model, instructions: "You are concise.", input: examplePrompt, stream: true }),
  },
  {
    key: "openai-embeddings",
    api: "openai",
    method: "POST",
    path: "/v1/embeddings",
    label: "Embeddings",
    dialect: "openai-embeddings",
    streams: false,
    example: (model) => json({ model, input: "The quick brown fox jumps over the lazy dog." }),
  },
  {
    key: "anthropic-messages",
    api: "anthropic",
    method: "POST",
    path: "/v1/messages",
    label: "Messages",
    dialect: "anthropic-messages",
    streams: true,
    example: (model) => json({ model, max_tokens: 1024, system: "You are concise.", messages: [user], stream: true }),
  },
  {
    key: "anthropic-count-tokens",
    api: "anthropic",
    method: "POST",
    path: "/v1/messages/count_tokens",
    label: "Count tokens",
    dialect: "anthropic-messages",
    streams: false,
    example: (model) => json({ model, messages: [user] }),
  },
];

const fallbackEndpoint = playgroundEndpoints[1]!;

/** The endpoint of a key; a key not in the table counts as the chat completions. */
export function endpointOf(key: string): PlaygroundEndpoint {
  return playgroundEndpoints.find((endpoint) => endpoint.key === key) ?? fallbackEndpoint;
}

/** The example for the chosen model, or for a placeholder name when there is none. */
export const exampleBody = (endpoint: PlaygroundEndpoint, model: string): string =>
  endpoint.example?.(model || "computer/model") ?? "";

export interface HeaderLine {
  name: string;
  value: string;
}

/** The headers an endpoint is sent with, besides the bearer token the transport adds. */
export function endpointHeaders(endpoint: PlaygroundEndpoint): HeaderLine[] {
  const headers: HeaderLine[] = [];
  if (endpoint.method === "POST") headers.push({ name: "Content-Type", value: "application/json" });
  if (endpoint.api === "anthropic") headers.push({ name: "anthropic-version", value: anthropicVersion });
  return headers;
}

/** Serving models on a connected device that speak the endpoint's dialect: this device's first, then by name. */
export function offeredModels(models: readonly GatewayModel[], endpoint: PlaygroundEndpoint): GatewayModel[] {
  const dialect = endpoint.dialect;
  return models
    .filter((m) => m.state === "serving" && m.online && (dialect === undefined || m.dialects.includes(dialect)))
    .sort((a, b) => Number(b.thisDevice) - Number(a.thisDevice) || a.name.localeCompare(b.name));
}

/** The user's pick while it is offered, else the first offered model, else none. */
export function chosenModel(pick: string, offered: readonly GatewayModel[]): string {
  if (offered.some((m) => m.name === pick)) return pick;
  return offered[0]?.name ?? "";
}
