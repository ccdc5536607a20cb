import { useCallback, useRef, useState } from "react";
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

/** A policy edit: given the policy the daemon holds, the policy to send. */
export type PolicyChange = (policy: SessionPolicy) => SessionPolicy;

export interface PolicySaverOperations {
  // The policy the page knows (the sessions answer's): the base of a save while the daemon has
  // answered none since the last reload.
  currentPolicy: () => SessionPolicy | null;
  // Reloads the sessions answer (the sessions slice's loader) so every screen sees the saved policy.
  reloadSessions: () => Promise<unknown>;
  // Sends the whole policy to the daemon and gives back the policy it now holds.
  savePolicy?: (policy: SessionPolicy) => Promise<SessionPolicy>;
}

/**
 * Saves one at a time, page-wide. Each change is applied to the policy the daemon answered last,
 * so a second change made before the reload keeps the first; the sessions are reloaded once, when
 * the last queued save has ended.
 */
export interface PolicySaveQueue {
  /** Resolves to the failure text, or null when the change was saved (and, last in line, reloaded). */
  enqueue: (change: PolicyChange, operations: PolicySaverOperations) => Promise<string | null>;
}

export function createPolicySaveQueue(): PolicySaveQueue {
  let tail: Promise<unknown> = Promise.resolve();
  let waiting = 0;
  // What the daemon answered to the last save; dropped by the reload that follows a run of saves.
  let answered: SessionPolicy | null = null;

  const run = async (change: PolicyChange, { currentPolicy, reloadSessions, savePolicy = apiSavePolicy }: PolicySaverOperations) => {
    let failure: string | null = null;
    try {
      const base = answered ?? currentPolicy();
      if (base === null) throw new Error("the session policy is not loaded yet");
      answered = await savePolicy(change(base));
    } catch (error) {
      failure = errorMessageOr(error, "could not save the session policy");
    }
    waiting -= 1;
    if (waiting > 0 || answered === null) return failure;
    try {
      await reloadSessions();
      answered = null;
    } catch (error) {
      failure ??= errorMessageOr(error, "could not reload the sessions");
    }
    return failure;
  };

  return {
    enqueue: (change, operations) => {
      waiting += 1;
      const result = tail.then(() => run(change, operations));
      tail = result;
      return result;
    },
  };
}

const pagePolicySaves = createPolicySaveQueue();

export interface PolicySaver {
  /** Resolves to whether the change was saved; it never rejects. */
  save: (change: PolicyChange) => Promise<boolean>;
  failure: string | null;
  setFailure: (failure: string | null) => void;
}

export function usePolicySaver(operations: PolicySaverOperations, queue: PolicySaveQueue = pagePolicySaves): PolicySaver {
  const [failure, setFailure] = useState<string | null>(null);
  const latest = useRef(operations);
  latest.current = operations;
  const save = useCallback(
    async (change: PolicyChange) => {
      setFailure(null);
      const outcome = await queue.enqueue(change, latest.current);
      if (outcome !== null) setFailure(outcome);
      return outcome === null;
    },
    [queue],
  );
  return { save, failure, setFailure };
}
