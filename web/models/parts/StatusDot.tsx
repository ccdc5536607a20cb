import type { DotColour } from "./colours";
import { dotColours } from "./colours";

/** A round status dot of the given size in pixels. */
export function StatusDot({ colour, size = 8, title }: { colour: DotColour; size?: number; title?: string }) {
  return (
    <span
      aria-hidden={title === undefined}
      title={title}
      data-colour={colour}
      className="inline-block shrink-0 rounded-full"
      style={{ width: size, height: size, background: dotColours[colour] }}
    />
  );
}
