// What a conversation view hands to every card below it: the session, what its device can do,
// the agent's name and folder, and the actions that open files and tool cards.
import { createContext, useContext } from "react";
import type { SessionAbilities } from "@/core/records/sessions";

/** A payload the file viewer shows: a file of the session's device, or content held in the page. */
export type PreviewSource =
  | { readonly kind: "file"; readonly node: string; readonly identifier: string; readonly path: string }
  | {
      readonly kind: "inline";
      readonly name: string;
      readonly mimeType: string;
      readonly text?: string;
      readonly bytes?: Uint8Array;
      readonly base64?: string;
    };

export interface TranscriptContextValue {
  readonly node: string;
  readonly identifier: string;
  readonly abilities: SessionAbilities;
  readonly agentName: string;
  readonly workspace: string;
  readonly openFile: (path: string) => void;
  readonly preview: (source: PreviewSource) => void;
  readonly showTool: (toolCallId: string) => void;
}

export const noAbilities: SessionAbilities = {
  canAttachFiles: false,
  canQueue: false,
  canDequeue: false,
  canConfigure: false,
  canElicit: false,
  hasHistory: false,
  canReadFiles: false,
  canResume: false,
};

const nothing = () => undefined;

export const outsideAView: TranscriptContextValue = {
  node: "",
  identifier: "",
  abilities: noAbilities,
  agentName: "The agent",
  workspace: "",
  openFile: nothing,
  preview: nothing,
  showTool: nothing,
};

export const TranscriptContext = createContext<TranscriptContextValue>(outsideAView);

export const useTranscriptContext = () => useContext(TranscriptContext);

/** "local" is the device this window runs on. */
export const sideName = (by: string) => (by === "local" ? "this device" : by);
