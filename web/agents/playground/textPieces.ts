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

/**
 * A cutter for a text that grows while it is shown: the blocks settled for the text it grew from
 * are kept and only the rest is cut again, so a redraw of a long answer costs what arrived since.
 * A text that does not continue the last one (a new answer) is cut from its start.
 */
export function growingTextPieces(): (text: string) => string[] {
  let source = "";
  let settled: string[] = [];
  let settledEnd = 0;
  return (text) => {
    // Compared as a slice: the equality test flattens a text built piece by piece once (the
    // cutting below reads it flat anyway) and compares it in bulk, where `startsWith` walks
    // such a text one character at a time.
    if (text.length < source.length || text.slice(0, source.length) !== source) {
      settled = [];
      settledEnd = 0;
    }
    source = text;
    for (;;) {
      const end = blockEnd(text, settledEnd);
      if (end === null) break;
      settled.push(text.slice(settledEnd, end));
      settledEnd = end;
    }
    return settledEnd < text.length || settled.length === 0 ? [...settled, text.slice(settledEnd)] : [...settled];
  };
}
