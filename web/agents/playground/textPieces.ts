// A long, growing text cut into blocks whose boundaries never move as the text grows: the browser
// then lays out only the last block and the new ones on each redraw, not the whole text again.
// A block ends after the first line feed past its 2,048th character, else after the last blank
// before its 4,096th, else at its 4,096th character.

const SHORTEST = 2_048;
const LONGEST = 4_096;

/** The end of the block that starts at `start`, or null while the text does not settle it. */
function blockEnd(text: string, start: number): number | null {
  const lineFeed = text.indexOf("\n", start + SHORTEST - 1);
  if (lineFeed >= 0 && lineFeed < start + LONGEST) return lineFeed + 1;
  if (text.length < start + LONGEST) return null;
  const blank = text.lastIndexOf(" ", start + LONGEST - 1);
  return blank > start ? blank + 1 : start + LONGEST;
}

export function textPieces(text: string): string[] {
  const pieces: string[] = [];
  let start = 0;
  for (;;) {
    const end = blockEnd(text, start);
    if (end === null) break;
    pieces.push(text.slice(start, end));
    start = end;
  }
  if (start < text.length || pieces.length === 0) pieces.push(text.slice(start));
  return pieces;
}
