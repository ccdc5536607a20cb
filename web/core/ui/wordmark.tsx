// The product wordmark: lower-case "tesselyn" drawn as white strokes, inverted by the light theme.

const strokes = [
  "M50 20 V148 Q50 180 86 180", // t
  "M20 80 H100",
  "M132 130 H220 A45 45 0 1 0 206 163", // e
  "M318 94 Q302 80 284 80 Q255 80 255 104 Q255 127 287 130 Q320 133 320 156 Q320 180 287 180 Q265 180 252 166", // s
  "M413 94 Q397 80 379 80 Q350 80 350 104 Q350 127 382 130 Q415 133 415 156 Q415 180 382 180 Q360 180 347 166", // s
  "M447 130 H535 A45 45 0 1 0 521 163", // e
  "M575 20 V180", // l
  "M608 80 L652 176", // y
  "M692 80 L636 196",
  "M730 180 V80", // n
  "M730 122 Q730 80 770 80 Q810 80 810 122 V180",
];

const svg =
  `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 834 216" fill="none" stroke="#fff" ` +
  `stroke-width="35" stroke-linejoin="round" stroke-linecap="round">` +
  strokes.map((d) => `<path d="${d}"/>`).join("") +
  `</svg>`;

const source = `data:image/svg+xml,${encodeURIComponent(svg)}`;

export interface WordmarkProps {
  width: number;
  alt?: string;
}

export function Wordmark({ width, alt = "Tesselyn" }: WordmarkProps) {
  return (
    <img
      className="wordmark"
      src={source}
      width={width}
      height={Math.round((width * 216) / 834)}
      alt={alt}
      draggable={false}
      style={{ display: "block" }}
    />
  );
}
