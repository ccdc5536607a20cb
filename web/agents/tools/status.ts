// How a tool server's card describes it: its status, how it is launched, its origin.
import type { ToolServer, ToolServerOrigin, ToolServerTransport } from "@/core/records/toolServers";

export type StatusColour = "online" | "amber" | "faint";

export interface ServerStatus {
  colour: StatusColour;
  label: string;
}

export function serverStatus(server: ToolServer): ServerStatus {
  if (server.running) return { colour: "online", label: "Running" };
  if (!server.installed) return { colour: "faint", label: "Not installed" };
  if (!server.enabled) return { colour: "faint", label: "Off" };
  if (server.state === "failed") return { colour: "amber", label: "Stopped after repeated failures" };
  if (server.state === "restarting") return { colour: "amber", label: "Restarting" };
  return { colour: "amber", label: "Ready — starts when an agent uses it" };
}

export const statusDotClass: Record<StatusColour, string> = {
  online: "bg-online",
  amber: "bg-amber",
  faint: "bg-text-faint/50",
};

/** A command and its arguments, or the address of a remote endpoint. */
export function launchText(transport: ToolServerTransport): string {
  if (transport.type === "http") return transport.url;
  return [transport.command, ...transport.arguments].filter((part) => part !== "").join(" ");
}

export function serverSummary(server: ToolServer): string {
  const count = server.listed ? `${server.toolCount} ${server.toolCount === 1 ? "tool" : "tools"}` : "";
  return [serverStatus(server).label, count, launchText(server.transport)].filter((part) => part !== "").join(" · ");
}

export const originLabels: Record<ToolServerOrigin, string> = {
  curated: "Curated",
  registry: "MCP Registry",
  imported: "Imported",
  custom: "Custom",
};

export const sharingSentence =
  "Every device in this space can use it — including its file and command tools, running as you.";
