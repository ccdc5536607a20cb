// A small coloured label: the text in its colour over the same colour, faint.
import type { ReactNode } from "react";

/** The colours the model widgets give their pills. */
export const pillColours = {
  node: "#60A5FA",
  kind: "#34D399",
  specialty: "#A78BFA",
} as const;

/** "#RRGGBB" over itself at 14 % opacity; any other text is used as it is. */
export function pillBackground(colour: string): string {
  const match = /^#([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})$/i.exec(colour);
  if (!match) return colour;
  const [red, green, blue] = match.slice(1).map((pair) => parseInt(pair, 16));
  return `rgba(${red}, ${green}, ${blue}, 0.14)`;
}

export function Pill({ text, colour }: { text: ReactNode; colour: string }) {
  return (
    <span className="pill" style={{ color: colour, background: pillBackground(colour) }}>
      {text}
    </span>
  );
}
