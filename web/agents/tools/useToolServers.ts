// The Tools screen's list: loaded when shown and after each change, followed on the
// "toolServers" channel, and reloaded every 1,500 ms while an install runs and the channel is
// not there, or is down until it reconnects. An answer overtaken by a newer load or by the
// channel is dropped.
import { useCallback, useEffect, useRef, useState } from "react";
import { loadAvailable, type Availability } from "@/core/api/availability";
import { apiListToolServers } from "@/core/api/toolServers";
import type { ToolServersAnswer } from "@/core/records/toolServers";
import { requestSequence } from "@/core/store/sequence";
import { subscribeToolServers } from "@/core/streams/toolServerEvents";
import { jobRunning, useJobPolling } from "../shared/useJobPolling";

export interface ToolServerList {
  answer: ToolServersAnswer | null;
  availability: Availability;
  /** Loads now; never rejects. */
  load: () => Promise<void>;
}

export function useToolServers(): ToolServerList {
  const [answer, setAnswer] = useState<ToolServersAnswer | null>(null);
  const [availability, setAvailability] = useState<Availability>("loading");
  const [live, setLive] = useState(false);
  const loads = useRef(requestSequence()).current;

  const load = useCallback(async () => {
    const ticket = loads.next();
    const outcome = await loadAvailable(apiListToolServers);
    if (!loads.isCurrent(ticket)) return;
    if (outcome.availability === "ready") {
      setAnswer(outcome.value);
      setAvailability("ready");
    } else if (outcome.availability === "missing") {
      setAvailability("missing");
    }
  }, [loads]);

  useEffect(() => {
    const subscription = subscribeToolServers(
      (payload) => {
        loads.invalidate();
        setAnswer(payload);
        setAvailability("ready");
        setLive(true);
      },
      () => setLive(false),
      // Its snapshot makes it live again once it reconnects.
      (reachable) => reachable || setLive(false),
    );
    return () => subscription.stop();
  }, [loads]);

  const installing = answer?.toolServers.some((server) => jobRunning(server.install)) ?? false;
  const reload = useJobPolling(load, installing && !live);
  useEffect(() => void reload(), [reload]);

  return { answer, availability, load };
}
