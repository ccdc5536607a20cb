// The session's configuration controls in the composer, and how full its context is.
import type { ConfigOption, SessionFacts, SessionUsage } from "./types";

export interface ConfigControl extends ConfigOption {
  /** Which request changes it: the session's config request or its mode request. */
  readonly via: "config" | "mode";
}

export function configControls(session: Pick<SessionFacts, "configOptions" | "modes" | "currentModeId" | "models" | "currentModelId">): ConfigControl[] {
  const controls: ConfigControl[] = session.configOptions
    .filter((option) => option.type === "select" || option.type === "boolean")
    .map((option) => ({ ...option, via: "config" }));
  if (session.modes.length > 0 && session.configOptions.length === 0) {
    controls.unshift({
      id: "mode",
      name: "Mode",
      description: "",
      category: "mode",
      type: "select",
      currentValue: session.currentModeId,
      options: session.modes.map((mode) => ({ value: mode.id, name: mode.name, description: mode.description, group: "" })),
      via: "mode",
    });
  }
  if (session.models.length > 0 && !controls.some((control) => control.category === "model")) {
    controls.push({
      id: "model",
      name: "Model",
      description: "",
      category: "model",
      type: "select",
      currentValue: session.currentModelId,
      options: session.models.map((model) => ({ value: model.modelId, name: model.name, description: model.description, group: "" })),
      via: "config",
    });
  }
  return controls;
}

const categoryRank = ["mode", "model", "thought_level", "model_config"];

/** Mode, model, thinking and model settings first, then the rest, each keeping its order. */
export function orderedControls(controls: readonly ConfigControl[]): ConfigControl[] {
  const rank = (control: ConfigControl) => {
    const position = categoryRank.indexOf(control.category);
    return position < 0 ? categoryRank.length : position;
  };
  return [...controls].sort((left, right) => rank(left) - rank(right));
}

/** The used part of the context, 0 to 1, or null when the agent has not said how large it is. */
export function contextFraction(usage: SessionUsage | null): number | null {
  if (usage === null || usage.size <= 0) return null;
  return Math.min(1, Math.max(0, usage.used / usage.size));
}

export function tokenCount(tokens: number): string {
  return tokens >= 10_000 ? `${Math.round(tokens / 1000)}k` : tokens.toLocaleString();
}
