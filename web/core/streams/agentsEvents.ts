// The "agents" channel on its own, its payload decoded to the list of integrations.
import { asListAt } from "@/core/records/decode";
import { decodeIntegration, type Integration } from "@/core/records/gateway";
import { subscribeEvents, type EventSubscription } from "./eventStream";

export function subscribeAgents(
  onAgents: (integrations: Integration[]) => void,
  onUnsupported: () => void,
  /** True each time the stream connects, false each time it drops or cannot connect. */
  onReachability?: (reachable: boolean) => void,
): EventSubscription {
  return subscribeEvents(["agents"], {
    onChannel: (_channel, payload) => onAgents(asListAt(payload, "integrations", decodeIntegration)),
    onUnsupported,
    ...(onReachability ? { onReachability } : {}),
  });
}
