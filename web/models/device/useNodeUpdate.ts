// Another device's update: asking it to update, and following a requested update every 4 s
// (after the previous answer) while the device is online.
import { useEffect, useState } from "react";
import { apiApplyNodeUpdate, apiGetNodeUpdate } from "@/core/api/nodeUpdate";
import { extractErrorText } from "@/core/display/errors";
import type { NodeUpdate } from "@/core/records/status";
import type { UpdateRowState } from "./updateRow";

export const UPDATE_FOLLOW_MS = 4_000;

export interface NodeUpdateRequests {
  get: (hostname: string) => Promise<NodeUpdate>;
  apply: (hostname: string) => Promise<NodeUpdate>;
}

export const pageUpdateRequests: NodeUpdateRequests = { get: apiGetNodeUpdate, apply: apiApplyNodeUpdate };

export function useNodeUpdate(hostname: string, online: boolean, requests: NodeUpdateRequests = pageUpdateRequests) {
  const [state, setState] = useState<UpdateRowState>({ answer: null, error: null, asking: false });
  const requested = state.answer?.requested === true;

  useEffect(() => {
    if (!requested || !online) return;
    let alive = true;
    let timer: ReturnType<typeof setTimeout> | undefined;
    const schedule = () => {
      timer = setTimeout(() => {
        void requests
          .get(hostname)
          .then((answer) => alive && setState((now) => ({ ...now, answer })))
          .catch(() => undefined)
          .finally(() => alive && schedule());
      }, UPDATE_FOLLOW_MS);
    };
    schedule();
    return () => {
      alive = false;
      clearTimeout(timer);
    };
  }, [hostname, online, requested, requests]);

  const ask = async () => {
    setState((now) => ({ ...now, asking: true, error: null }));
    try {
      const answer = await requests.apply(hostname);
      setState({ answer, error: null, asking: false });
    } catch (failure) {
      setState((now) => ({ ...now, error: extractErrorText(failure), asking: false }));
    }
  };
  return { state, ask };
}
