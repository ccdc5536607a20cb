// The words and colours of one session in the lists: its title, its state line and its dot.
import { agentDisplayName } from "@/core/display/vocabulary";
import { relativeTime } from "@/core/display/times";
import { sessionNeedsYou, type SessionSummary } from "@/core/records/sessions";
import type { SessionGrouping } from "@/core/store/sessions/sessionsTypes";
import type { Tone } from "@/core/ui/sidebar-entry";
import type { SessionEntry } from "./grouping";

export function sessionDot(session: SessionSummary): Tone {
  if (session.state !== "running") return "faint";
  return sessionNeedsYou(session) ? "amber" : "success";
}

/** The sidebar row's title; the place is the project by device and the device by project. */
export function sidebarTitle(entry: SessionEntry, grouping: SessionGrouping): string {
  const { session } = entry;
  if (entry.subagent) return `${session.label || "Sub-agent"} · sub-agent`;
  const main = entry.hasSubagents ? "Main · " : "";
  const place = grouping === "device" ? entry.projectName : entry.deviceName;
  return `${main}${session.title || agentDisplayName(session.agent)} · ${place}`;
}

export function sidebarDetail(session: SessionSummary, now = Date.now()): { text: string; tone: Tone } {
  if (session.state === "running") {
    if (sessionNeedsYou(session)) return { text: "waiting for you", tone: "amber" };
    return { text: session.working ? "working…" : "running", tone: "faint" };
  }
  if (session.interrupted) return { text: "interrupted", tone: "faint" };
  return { text: `ended ${relativeTime(session.endedAt || session.startedAt, "", now)}`.trim(), tone: "faint" };
}
