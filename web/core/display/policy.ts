import { useCallback, useState } from "react";
import { apiSavePolicy } from "@/core/api/sessions";
import type { SessionPolicy } from "@/core/records/sessions";
import { errorMessageOr } from "./errors";

// The fields of the session policy that folder editing touches; the rest travels unchanged.
export interface WorkspacePolicy {
  enabled: boolean;
  workspaceRoots: readonly string[];
}

export function addWorkspaceRoot<P extends WorkspacePolicy>(policy: P, root: string): P {
  const trimmed = root.trim();
  if (trimmed === "" || policy.workspaceRoots.includes(trimmed)) return policy;
  return {
    ...policy,
    workspaceRoots: [...policy.workspaceRoots, trimmed],
    // Adding the first folder is how a user turns sessions on.
    enabled: policy.enabled || policy.workspaceRoots.length === 0,
  };
}

export function removeWorkspaceRoot<P extends WorkspacePolicy>(policy: P, root: string): P {
  return { ...policy, workspaceRoots: policy.workspaceRoots.filter((entry) => entry !== root) };
}

export interface PolicySaverOperations {
  // Reloads the sessions answer (the sessions slice's loader) so every screen sees the saved policy.
  reloadSessions: () => Promise<unknown>;
  // Sends the whole policy to the daemon.
  savePolicy?: (policy: SessionPolicy) => Promise<unknown>;
}

export interface PolicySaver {
  save: (policy: SessionPolicy) => Promise<void>;
  failure: string | null;
  setFailure: (failure: string | null) => void;
}

export function usePolicySaver({ reloadSessions, savePolicy = apiSavePolicy }: PolicySaverOperations): PolicySaver {
  const [failure, setFailure] = useState<string | null>(null);
  const save = useCallback(
    async (policy: SessionPolicy) => {
      setFailure(null);
      try {
        await savePolicy(policy);
        await reloadSessions();
      } catch (error) {
        setFailure(errorMessageOr(error, "could not save the session policy"));
      }
    },
    [savePolicy, reloadSessions],
  );
  return { save, failure, setFailure };
}
