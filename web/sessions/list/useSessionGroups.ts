import { useMemo } from "react";
import type { SessionsAnswer } from "@/core/records/sessions";
import { useAppStore } from "@/core/store";
import type { SessionGrouping } from "@/core/store/sessions/sessionsTypes";
import type { SessionGroup } from "./grouping";
import { regroupSessions, type GroupedSessions } from "./regroup";

// Shared by every list on the page (the sidebar's, its menu, the Sessions screen): one answer is
// grouped once, and the next one is built on it.
let last: GroupedSessions | null = null;

export function sessionGroupsOf(answer: SessionsAnswer | null, grouping: SessionGrouping): SessionGroup[] {
  if (last && last.answer === answer && last.grouping === grouping) return last.groups;
  const groups = regroupSessions(last, answer, grouping);
  last = { answer, grouping, groups };
  return groups;
}

/** The sessions of every device, grouped as the user chose; recomputed only when either changes. */
export function useSessionGroups(): SessionGroup[] {
  const sessions = useAppStore((s) => s.sessions);
  const grouping = useAppStore((s) => s.sessionGrouping);
  return useMemo(() => sessionGroupsOf(sessions, grouping), [sessions, grouping]);
}
