// The models an agent can use on a device, best first: serving there, serving elsewhere, started
// on send, and, disabled with the reason, those it cannot reach.
import type { GatewayModel } from "@/core/records/gateway";

export interface ModelChoice {
  model: string;
  name: string;
  runtimeDisplayName: string;
  serving: boolean;
  /** Started when the user sends (it can start and does not serve yet). */
  starts: boolean;
  cloud: boolean;
  /** Why it cannot be chosen; empty when it can. */
  reason: string;
}

export interface ModelTarget {
  agent: string;
  /** "local" names this device. */
  node: string;
  startsModels: boolean;
  startsRuntimes: boolean;
}

export function rankAgentModels(models: readonly GatewayModel[], target: ModelTarget): ModelChoice[] {
  const ranked: { choice: ModelChoice; rank: number }[] = [];
  for (const model of models) {
    if (model.modality !== "chat" || !model.worksWith.includes(target.agent)) continue;
    const onTarget = model.node === target.node || (target.node === "local" && model.thisDevice);
    const canStart = model.runtime === "llamacpp" ? target.startsModels : target.startsRuntimes;
    const startable = canStart && model.state === "installed" && model.online && onTarget;
    const serving = model.state === "serving" && model.online;
    if (!serving && !startable && model.state !== "installed") continue;
    const computer = model.computer || model.node;
    let reason = "";
    if (model.localOnly && !onTarget) reason = `not shared by ${computer} — share its runtime there`;
    else if (!serving && !startable) reason = model.online ? `not serving on ${computer} — start it there` : `${computer} is offline`;
    // A model the device cannot reach ranks last even when it serves elsewhere.
    const rank = reason !== "" ? 3 : serving && onTarget ? 0 : serving ? 1 : 2;
    ranked.push({
      rank,
      choice: {
        model: model.model,
        name: model.name,
        runtimeDisplayName: model.runtimeDisplayName,
        serving,
        starts: startable && !serving,
        cloud: model.cloud,
        reason,
      },
    });
  }
  const collator = new Intl.Collator();
  ranked.sort((a, b) => a.rank - b.rank || collator.compare(a.choice.name, b.choice.name));
  return ranked.map((r) => r.choice);
}
