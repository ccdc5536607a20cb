// What the set-up guide derives from the store: who this computer is, which steps are ready, and
// the lists its steps show.
import type { Integration } from "@/core/records/gateway";
import type { Provider } from "@/core/records/runtimes";
import type { SessionDevice, SessionsAnswer } from "@/core/records/sessions";
import type { StatusAnswer } from "@/core/records/status";

/** A host is worked on from other devices; a client only reaches them. No status counts as a host. */
export const hosts = (status: StatusAnswer | null) => status?.role !== "client";

export function computerName(status: StatusAnswer | null): string {
  const name = (status?.hostname ?? "").replace(/\.local$/, "");
  return name === "" ? "this computer" : name;
}

export const thisDevice = (sessions: SessionsAnswer | null): SessionDevice | undefined =>
  sessions?.devices.find((device) => device.thisDevice);

const takesSessions = (device: SessionDevice) => device.supported && device.enabled && device.online;

export function canStartSession(host: boolean, sessions: SessionsAnswer | null): boolean {
  if (!host) return (sessions?.devices ?? []).some(takesSessions);
  const here = thisDevice(sessions);
  return here !== undefined && takesSessions(here);
}

/** Sessions are allowed and this device can be reached for them; a missing entry counts as reachable. */
export function sessionsReachable(sessions: SessionsAnswer | null): boolean {
  if (!sessions?.policy.enabled) return false;
  return thisDevice(sessions)?.remoteAvailable !== false;
}

/** Coding agents: the integrations that hold a conversation, not one-turn tools. */
export const listedAgents = (integrations: readonly Integration[]) => integrations.filter((i) => !i.oneTurn);

export const agentReady = (integrations: readonly Integration[], sessions: SessionsAnswer | null) =>
  sessions !== null &&
  listedAgents(integrations).some((agent) => agent.installed && sessions.policy.agents.includes(agent.identifier));

export function agentLine(agent: Integration): string {
  if (!agent.installed) return "not installed";
  return agent.agentSessions ? "installed · runs as a conversation" : "installed · runs in a terminal";
}

/** Inference runtimes Tesselyn knows: installed first, then recommended ones, then by name. */
export function listedRuntimes(runtimes: readonly Provider[]): Provider[] {
  const collator = new Intl.Collator();
  return runtimes
    .filter((runtime) => runtime.runtimeClass === "inference" && !runtime.custom)
    .sort(
      (a, b) =>
        Number(b.installed) - Number(a.installed) ||
        Number(b.standing === "pushed") - Number(a.standing === "pushed") ||
        collator.compare(a.displayName, b.displayName),
    );
}

export const runtimeReady = (runtimes: readonly Provider[]) =>
  listedRuntimes(runtimes).some((runtime) => runtime.shared && runtime.installed && runtime.models.length > 0);

export function runtimeLine(runtime: Provider): string {
  if (runtime.installed && runtime.reachable) return `${runtime.models.length} ${runtime.models.length === 1 ? "model" : "models"}`;
  if (runtime.installed) return "installed · not running";
  return runtime.standing === "pushed" ? "recommended · not installed" : "not installed";
}

/** What the port field keeps of what was typed: its digits. */
export const portDigits = (typed: string) => typed.replace(/\D/g, "");

export const PORT_RANGE_TEXT = "a port is a whole number from 1 to 65535";

/** The port to publish, or null for anything but a whole number from 1 to 65535. */
export function parsePort(digits: string): number | null {
  if (!/^\d{1,5}$/.test(digits)) return null;
  const port = Number(digits);
  return port >= 1 && port <= 65535 ? port : null;
}

export function publishedText(published: readonly { port: number; label: string }[]): string {
  return published.map(({ port, label }) => `${label === "" ? "port" : label} :${port}`).join(", ");
}
