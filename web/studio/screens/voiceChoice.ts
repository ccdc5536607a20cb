// The voice chosen for speech: the model's first voice to begin with, and again whenever the
// model's list of voices changes.
import { useState } from "react";

export interface VoiceChoice {
  /** The voices the choice was made among, as one text. */
  list: string;
  chosen: string;
}

// Written as JSON rather than joined with "|", so that no two different lists read the same.
const listOf = (voices: readonly string[]) => JSON.stringify(voices);

export const firstVoice = (voices: readonly string[]): VoiceChoice => ({ list: listOf(voices), chosen: voices[0] ?? "" });

/** The choice for the voices offered now: kept while the list is the same, else the first voice. */
export function voiceChoiceFor(previous: VoiceChoice, voices: readonly string[]): VoiceChoice {
  return previous.list === listOf(voices) ? previous : firstVoice(voices);
}

export function useChosenVoice(voices: readonly string[]): [string, (voice: string) => void] {
  const [choice, setChoice] = useState(() => firstVoice(voices));
  const current = voiceChoiceFor(choice, voices);
  // A new list resets the choice during this render, before anything shows the old one.
  if (current !== choice) setChoice(current);
  return [current.chosen, (voice) => setChoice({ list: listOf(voices), chosen: voice })];
}
