// The colours the runtime, network and device views give their status dots and pills.

export const dotColours = {
  online: "var(--online)",
  faint: "var(--text-faint)",
  amber: "var(--amber)",
  red: "var(--red)",
} as const;

export type DotColour = keyof typeof dotColours;

/** "1 model", "2 models": a count with its noun, plural unless it is one. */
export function countOf(count: number, noun: string, plural = `${noun}s`): string {
  return `${count} ${count === 1 ? noun : plural}`;
}
