import { useMemo } from "react";
import { useAppStore } from "@/core/store";
import { groupSessions, type SessionGroup } from "./grouping";

/** The sessions of every device, grouped as the user chose; recomputed only when either changes. */
export function useSessionGroups(): SessionGroup[] {
  const sessions = useAppStore((s) => s.sessions);
  const grouping = useAppStore((s) => s.sessionGrouping);
  return useMemo(() => groupSessions(sessions, grouping), [sessions, grouping]);
}
