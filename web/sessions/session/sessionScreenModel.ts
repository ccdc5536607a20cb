// What the session screen knows of the open session: its device and summary, how it is named,
// and what its device lets it do.
import type { SessionAbilities, SessionDevice, SessionsAnswer, SessionSummary } from "@/core/records/sessions";
import type { SessionRef } from "@/core/store/sessionsSlice";
import { noAbilities } from "@/sessions/view/TranscriptContext";

export interface OpenedSession {
  device: SessionDevice | null;
  /** Missing while the list loads, or once the session is forgotten elsewhere. */
  session: SessionSummary | null;
}

export function openedSession(answer: SessionsAnswer | null, ref: SessionRef): OpenedSession {
  const devices = answer?.devices ?? [];
  const device = devices.find((d) => d.node === ref.node) ?? (ref.node === "local" ? devices.find((d) => d.thisDevice) : undefined) ?? null;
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
