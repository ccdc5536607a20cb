// The second half of "Access & sharing": sessions, ports and tunnels this device offers.
import { useEffect } from "react";
import { useAppStore } from "@/core/store";
import { OpenTunnelsCard } from "./OpenTunnelsCard";
import { PortsOfferedCard } from "./PortsOfferedCard";
import { SessionsPolicyCard } from "./SessionsPolicyCard";

export function SessionSharingSection() {
  useEffect(() => {
    const store = useAppStore.getState();
    void store.loadSessions();
    void store.loadTunnels();
    void store.loadIntegrations();
  }, []);
  return (
    <div className="flex max-w-[48rem] flex-col gap-4">
      <SessionsPolicyCard />
      <PortsOfferedCard />
      <OpenTunnelsCard />
    </div>
  );
}
