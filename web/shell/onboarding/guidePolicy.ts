// The session policy as the guide's steps read and save it.
import { usePolicySaver } from "@/core/display/policy";
import type { SessionPolicy } from "@/core/records/sessions";
import { useAppStore } from "@/core/store";

export const useGuidePolicy = () => useAppStore((s) => s.sessions?.policy ?? null);

/** Saves one change at a time, page-wide, each on the policy the daemon answered last. */
export const useGuidePolicySaver = () =>
  usePolicySaver({
    currentPolicy: () => useAppStore.getState().sessions?.policy ?? null,
    reloadSessions: useAppStore.getState().loadSessions,
  });

/** The policy with the agent allowed or not; an agent already in the wanted state leaves it as it is. */
export function withAgentAllowed(policy: SessionPolicy, identifier: string, allowed: boolean): SessionPolicy {
  if (policy.agents.includes(identifier) === allowed) return policy;
  return { ...policy, agents: allowed ? [...policy.agents, identifier] : policy.agents.filter((a) => a !== identifier) };
}
