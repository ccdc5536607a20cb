// Recognition of the tools the daemon itself offers to agents. Agents report them under
// several name forms, with or without a placeholder prefix.
import type { ToolCallItem } from "./types";

export const ownToolTitles: Readonly<Record<string, string>> = Object.freeze({
  run_in_background: "Run in the background",
  background_processes: "Background processes",
  background_logs: "Background output",
  stop_background: "Stop a background process",
  share_port: "Share a port",
  start_subagent: "Start a sub-agent",
  subagents: "Sub-agents",
  read_subagent: "Read a sub-agent",
  message_subagent: "Message a sub-agent",
  end_subagent: "End a sub-agent",
  tool_servers: "Tool servers",
  call_tool: "Use a tool server",
  report_tesselyn_problem: "Report a problem with Tesselyn",
  suggest_tesselyn_feature: "Suggest a feature for Tesselyn",
});

const ownToolPattern =
  /^(?:tool_call: [^:\s]+: )?(?:(?:mcp__tesselyn__|mcp\.tesselyn\.|mcp:tesselyn:)(?:tesselyn__)?|tesselyn__|tesselyn[-_/])([a-z][a-z_]*)(?=$|[:,\s])/;

/** The key of one of the daemon's own tools named by the text, or the empty text. */
export function ownToolKey(text: string): string {
  return ownToolPattern.exec(text.trim())?.[1] ?? "";
}

/** The title under which a tool call is shown; the daemon's own tools get their own names. */
export function ownToolDisplayTitle(item: Pick<ToolCallItem, "title" | "tesselynTool">): string {
  const key = item.tesselynTool;
  if (key === "") return item.title;
  // An own-property test, so that a key such as "constructor" is not read off the prototype.
  const title = Object.hasOwn(ownToolTitles, key) ? ownToolTitles[key] : undefined;
  return `Tesselyn · ${title ?? key.replaceAll("_", " ")}`;
}
