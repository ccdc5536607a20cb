// A device's live reading (every 2 s while the page is visible) and its week (every minute).
// Each timer asks again only after its previous request ended, and an answer for a device no
// longer shown, or one that went offline, is dropped.
import { useEffect, useState } from "react";
import { apiGetNodeTelemetry, apiGetTelemetry } from "@/core/api/setup";
import type { Telemetry } from "@/core/records/telemetry";

export const LIVE_READING_MS = 2_000;
export const WEEK_READING_MS = 60_000;

export interface TelemetrySource {
  read: (hostname: string, thisDevice: boolean, week: boolean) => Promise<Telemetry>;
  isVisible: () => boolean;
}

export const pageTelemetrySource: TelemetrySource = {
  read: (hostname, thisDevice, week) => (thisDevice ? apiGetTelemetry(week) : apiGetNodeTelemetry(hostname, week)),
  isVisible: () => document.visibilityState === "visible",
};

export interface NodeReadings {
  live: Telemetry | null;
  week: Telemetry | null;
}

export interface TelemetryNode {
  hostname: string;
  thisDevice: boolean;
  online: boolean;
}

export function useNodeTelemetry(node: TelemetryNode | undefined, source: TelemetrySource = pageTelemetrySource): NodeReadings {
  const [readings, setReadings] = useState<NodeReadings>({ live: null, week: null });
  const hostname = node?.hostname ?? "";
  const thisDevice = node?.thisDevice ?? false;
  const online = node?.online ?? false;

  useEffect(() => {
    setReadings({ live: null, week: null });
    if (hostname === "" || !online) return;
    let alive = true;
    // The one pending timer of each reading: a page left open for hours keeps two, not thousands.
    const timers = new Map<keyof NodeReadings, ReturnType<typeof setTimeout>>();
    const follow = (key: keyof NodeReadings, every: number, onlyVisible: boolean) => {
      const pass = async () => {
        if (!onlyVisible || source.isVisible()) {
          const value = await source.read(hostname, thisDevice, key === "week").catch(() => null);
          if (!alive) return;
          setReadings((now) => ({ ...now, [key]: value }));
        }
        if (alive) timers.set(key, setTimeout(() => void pass(), every));
      };
      void pass();
    };
    follow("live", LIVE_READING_MS, true);
    follow("week", WEEK_READING_MS, false);
    return () => {
      alive = false;
      timers.forEach(clearTimeout);
    };
  }, [hostname, thisDevice, online, source]);

  return readings;
}
