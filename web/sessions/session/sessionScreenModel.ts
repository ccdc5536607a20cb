// What the session screen knows of the open session: its device and summary, how it is named,
// and what its device lets it do.
import type { SessionAbilities, SessionDevice, SessionsAnswer, SessionSummary } from "@/core/records/sessions";
import type { SessionRef } from "@/core/store/sessions/sessionsTypes";
import { deviceNames } from "@/sessions/list/deviceNames";
import { noAbilities } from "@/sessions/view/TranscriptContext";

export interface OpenedSession {
  device: SessionDevice | null;
  /** Missing while the list loads, or once the session is forgotten elsewhere. */
  session: SessionSummary | null;
}

/** `hostname` is this device's host name, which a reference may use for it. */
export function openedSession(answer: SessionsAnswer | null, ref: SessionRef, hostname = ""): OpenedSession {
  const node = deviceNames(answer, hostname).canonical(ref.node);
  const device = answer?.devices.find((d) => d.node === node) ?? null;
  const session = device?.sessions.find((s) => s.identifier === ref.identifier) ?? null;
  return { device, session };
}

export function abilitiesOf(device: SessionDevice | null): SessionAbilities {
  if (!device) return noAbilities;
  const { canAttachFiles, canQueue, canDequeue, canConfigure, canElicit, hasHistory, canReadFiles, canResume } = device;
  return { canAttachFiles, canQueue, canDequeue, canConfigure, canElicit, hasHistory, canReadFiles, canResume };
}

export const canContinueOpened = ({ device, session }: OpenedSession) =>
  session !== null && session.kind === "agent" && session.state !== "running" && session.canContinue && (device?.canResume ?? false);

/** The badge of a known session that no longer runs. */
export function stoppedBadge(session: SessionSummary | null): string | null {
  if (!session || session.state === "running") return null;
  if (session.interrupted) return "interrupted";
  return session.state === "killed" ? "ended" : session.state;
}

/** "this device" for this device (or the node "local"), else the node. */
export const onDevice = (ref: SessionRef, device: SessionDevice | null) =>
  ref.node === "local" || device?.thisDevice ? "this device" : ref.node;
