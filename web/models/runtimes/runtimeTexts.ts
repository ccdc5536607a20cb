// What the runtime views say about a runtime, its models and its pulls; pure, so the tables of
// cases stay next to the rules.
import { formatBytes } from "@/core/display/numbers";
import type { ModelPull, Provider, RuntimeModelRow } from "@/core/records/runtimes";
import { countOf, type DotColour } from "../parts/shared";

export interface RuntimeGroups {
  /** Installed, answering, added by the user or built in. */
  here: Provider[];
  recommended: Provider[];
  more: Provider[];
}

export function groupRuntimes(runtimes: readonly Provider[]): RuntimeGroups {
  const groups: RuntimeGroups = { here: [], recommended: [], more: [] };
  for (const runtime of runtimes) {
    if (runtime.runtimeClass === "cloud") continue;
    if (runtime.installed || runtime.reachable || runtime.custom || runtime.managed) groups.here.push(runtime);
    else if (runtime.standing === "pushed") groups.recommended.push(runtime);
    else groups.more.push(runtime);
  }
  return groups;
}

export interface StateText {
  colour: DotColour;
  label: string;
}

export function runtimeState(runtime: Provider): StateText {
  if (runtime.reachable) return { colour: "online", label: "Running" };
  if (runtime.managed) {
    return {
      colour: "faint",
      label: runtime.installed ? "Ready — starts when a model is chosen" : "Comes with the first model you choose",
    };
  }
  if (runtime.installed) return { colour: "amber", label: "Installed, not running" };
  return { colour: "faint", label: "Not installed" };
}

export function runtimeDetails(runtime: Provider): string {
  const parts: string[] = [];
  if (runtime.version !== "") parts.push(`v${runtime.version}`);
  if (runtime.modelRows.length > 0) {
    const loaded = runtime.modelRows.filter((row) => row.state === "loaded").length;
    parts.push(countOf(runtime.modelRows.length, "model") + (loaded > 0 ? `, ${loaded} loaded` : ""));
  } else if (runtime.reachable) {
    parts.push(countOf(runtime.models.length, "model"));
  }
  if (runtime.baseUrl !== "") parts.push(runtime.baseUrl);
  return parts.join(" · ");
}

export interface RuntimeBadge {
  label: string;
  title?: string;
}

export function runtimeBadges(runtime: Provider): RuntimeBadge[] {
  const badges: RuntimeBadge[] = [];
  if (runtime.managed) badges.push({ label: "Built into Tesselyn" });
  if (runtime.custom) badges.push({ label: "Custom" });
  if (runtime.runtimeClass === "studio") badges.push({ label: "Studio" });
  if (runtime.updateAvailable) badges.push({ label: `${runtime.latestVersion} available`, title: runtime.updateHint });
  if (runtime.supervised) badges.push({ label: "Run by Tesselyn" });
  return badges;
}

/** Which buttons a runtime's card offers. */
export function runtimeActions(runtime: Provider) {
  const present = runtime.installed || runtime.reachable || runtime.custom;
  return {
    install: !runtime.installed && !runtime.custom && runtime.installPlan !== null,
    start: runtime.installed && runtime.canStart && !runtime.reachable && !runtime.startNeedsModel,
    models: !runtime.managed && runtime.runtimeClass === "inference" && (runtime.installed || runtime.reachable),
    settings: !runtime.managed && runtime.settings.length > 0 && present,
    open: runtime.uiPort > 0 && runtime.reachable,
    stop: runtime.reachable && runtime.canStop && !runtime.managed,
    share: present,
  };
}

export function cloudVendorState(runtime: Provider): StateText & { detail: string } {
  if (!runtime.apiKeySet) return { colour: "faint", label: "No key", detail: "" };
  if (runtime.reachable) {
    const chat = runtime.modelRows.filter((row) => row.kind === "chat").length;
    return { colour: "online", label: "Ready", detail: `${chat} chat ${chat === 1 ? "model" : "models"}` };
  }
  if (runtime.failureReason !== "") return { colour: "amber", label: "Not ready", detail: "" };
  return { colour: "faint", label: "Checking the key…", detail: "" };
}

const modelStates: Record<string, StateText> = {
  loaded: { label: "Loaded", colour: "online" },
  ready: { label: "Ready", colour: "faint" },
  resting: { label: "Not running", colour: "amber" },
  downloading: { label: "Downloading", colour: "amber" },
};

export function modelRowState(state: string): StateText {
  return Object.hasOwn(modelStates, state) ? modelStates[state]! : { label: state, colour: "faint" };
}

export function contextText(tokens: number): string {
  return tokens >= 1024 ? `${Math.round(tokens / 1024)}k context` : `${tokens} context`;
}

export function modelRowDetails(row: RuntimeModelRow): string {
  const loaded = row.state === "loaded";
  const parts: string[] = [];
  if (loaded && row.memoryBytes > 0) parts.push(`${formatBytes(row.memoryBytes)} in memory`);
  if (loaded && row.loadedContextLength > 0) parts.push(`loaded at ${contextText(row.loadedContextLength)}`);
  if (row.contextLength > 0) parts.push(`up to ${contextText(row.contextLength)}`);
  if (!loaded && row.sizeBytes > 0) parts.push(formatBytes(row.sizeBytes));
  if (row.parameters !== "") parts.push(row.parameters);
  if (row.quantization !== "") parts.push(row.quantization);
  return parts.join(" · ");
}

/** The pulls still worth showing, and the model rows that no shown pull stands for. */
export function visiblePullsAndRows(runtime: Pick<Provider, "pulls" | "modelRows">) {
  const pulls = runtime.pulls.filter((pull) => pull.phase !== "succeeded");
  const pulling = new Set(pulls.map((pull) => pull.model));
  const rows = runtime.modelRows.filter((row) => !(row.state === "downloading" && pulling.has(row.name)));
  return { pulls, rows };
}

/** The text at the right of a pull. */
export function pullProgressText(pull: ModelPull): string {
  if (pull.phase === "pulling") {
    if (pull.totalBytes > 0) {
      return `${Math.round(pull.percent)}% · ${formatBytes(pull.completedBytes)} of ${formatBytes(pull.totalBytes)}`;
    }
    return pull.status || "starting…";
  }
  return pull.phase === "cancelled" ? "cancelled" : "";
}

/** The other rows of a cloud vendor, described after its chat models. */
export function otherModelsNote(others: number): string {
  if (others === 0) return "";
  return `${others} more ${others === 1 ? "model" : "models"} (embeddings, images, speech…) listed but not offered for chat.`;
}
