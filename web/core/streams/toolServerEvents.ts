// The "toolServers" channel on its own, its payload decoded to the tool-server answer.
import { decodeToolServersAnswer, type ToolServersAnswer } from "@/core/records/toolServers";
import { subscribeEvents, type EventSubscription } from "./eventStream";

export function subscribeToolServers(
  onToolServers: (answer: ToolServersAnswer) => void,
  onUnsupported: () => void,
  /** True each time the stream connects, false each time it drops or cannot connect. */
  onReachability?: (reachable: boolean) => void,
): EventSubscription {
  return subscribeEvents(["toolServers"], {
    onChannel: (channel, payload) => {
      if (channel === "toolServers") onToolServers(decodeToolServersAnswer(payload));
    },
    onUnsupported,
    ...(onReachability ? { onReachability } : {}),
  });
}
