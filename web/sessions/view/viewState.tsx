// What the conversation view shares with its cards besides the transcript context: the answer
// runner (a request whose failure shows above the composer) and the tool-focus request.
import { createContext, useContext } from "react";
import { relativeToWorkspace } from "@/sessions/transcript";

/** Sends one request; resolves true when it went through, false when its failure is shown. */
export type AnswerRunner = (request: () => Promise<void>) => Promise<boolean>;

export const AnswerContext = createContext<AnswerRunner>(async (request) => {
  await request();
  return true;
});
export const useAnswer = () => useContext(AnswerContext);

/** Asking to focus a tool card; the counter grows on each ask, so asking twice focuses twice. */
export interface ToolFocus {
  readonly toolCallId: string;
  readonly counter: number;
  /** The last counter a card acted on, shared by the view's cards: a card drawn later does not act again. */
  readonly handled: { counter: number };
}
export const ToolFocusContext = createContext<ToolFocus | null>(null);
export const useToolFocus = () => useContext(ToolFocusContext);

/** A text with paths of the session's folder written relative to it. */
export function relativeText(text: string, workspace: string): string {
  const whole = relativeToWorkspace(text, workspace);
  if (whole !== text) return whole;
  const root = workspace.replace(/[/\\]+$/, "");
  return root === "" ? text : text.split(`${root}/`).join("");
}
