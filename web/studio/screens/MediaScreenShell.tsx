// What every media screen shares: its model row, the empty, idle or result body, the slot's
// status lines, and the screen's own inputs below.
import type { ReactNode } from "react";
import { useAppStore } from "@/core/store";
import { Button } from "@/core/ui/button";
import { ModelBar } from "@/core/model-bar/ModelBar";
import {
  StudioColumn,
  StudioEmptyState,
  StudioIdleLine,
  StudioResultList,
  StudioStatusLines,
} from "@/studio/layout/studioParts";
import { idleSubline, type StudioScreenValues } from "./studioScreens";

/** A result card's key: its address with its place counted from the oldest result. Lists are
 * newest first, so a place counted from the top would give every earlier card a new key, and a
 * new mount (a video restarting, a viewer building its model again), with each new result. */
export const resultKey = (address: string, position: number, count: number) => `${address}#${count - 1 - position}`;

/** Whether the fleet has a model of the screen's kind: inputs work only then. */
export const useHasKind = (kind: string) => useAppStore((s) => s.capabilities.some((c) => c.kind === kind));

export interface MediaSender {
  /** Whether the screen's inputs take text: only while the fleet has a model of the kind. */
  enabled: boolean;
  canSend: boolean;
  busy: boolean;
  send: () => void;
}

/** Sending the screen's main text: possible with a model of the kind chosen, no run going and some text. */
export function useMediaSender(values: StudioScreenValues, text: string, action: (trimmed: string) => void): MediaSender {
  const slot = useAppStore((s) => s[values.slot]);
  const enabled = useHasKind(values.kind);
  const canSend = enabled && slot.selected !== null && !slot.generating && text.trim() !== "";
  return {
    enabled,
    canSend,
    busy: slot.generating,
    send: () => {
      if (canSend) action(text.trim());
    },
  };
}

/** The last input row: the fields given, then the send button. */
export function SendRow({ label, sender, children }: { label: string; sender: MediaSender; children: ReactNode }) {
  return (
    <div className="flex items-end gap-2.5">
      {children}
      <Button variant="main" size="send" disabled={!sender.canSend} onClick={sender.send}>
        {sender.busy ? "…" : label}
      </Button>
    </div>
  );
}

export function MediaScreenShell({
  values,
  results,
  inputs,
}: {
  values: StudioScreenValues;
  /** The result cards, newest first; empty for none. */
  results: ReactNode[];
  inputs: ReactNode;
}) {
  const capabilities = useAppStore((s) => s.capabilities);
  const slot = useAppStore((s) => s[values.slot]);
  const hasKind = useHasKind(values.kind);
  const available = capabilities.filter((c) => c.kind === values.kind);

  let body: ReactNode;
  if (!hasKind) body = <StudioEmptyState title={values.emptyTitle} />;
  else if (results.length === 0) body = <StudioIdleLine line={values.idleLine} subline={idleSubline(values, slot.selected)} />;
  else body = <StudioResultList>{results}</StudioResultList>;

  return (
    <StudioColumn>
      <ModelBar
        selected={slot.selected}
        available={available}
        emptyLabel={values.emptyLabel}
        slot={values.slot}
        modality={values.modality}
      />
      {body}
      <StudioStatusLines status={slot.status} error={slot.error} />
      <div className="flex flex-col pt-2 pb-5">{inputs}</div>
    </StudioColumn>
  );
}
