// One row of a decoder case table: what goes in, what must come out, and which keys must be
// absent (fields present only under a condition).
import { expect, it } from "vitest";

export interface DecoderCase {
  name: string;
  decode: (value: unknown) => unknown;
  input: unknown;
  /** Matched with toMatchObject, or compared whole when `whole` is set. */
  expected: Record<string, unknown>;
  whole?: boolean;
  absent?: string[];
}

export function runDecoderCases(cases: DecoderCase[]): void {
  it.each(cases.map((row) => [row.name, row] as const))("%s", (_name, row) => {
    const decoded = row.decode(row.input) as Record<string, unknown>;
    if (row.whole) expect(decoded).toEqual(row.expected);
    else expect(decoded).toMatchObject(row.expected);
    for (const key of row.absent ?? []) expect(decoded).not.toHaveProperty(key);
  });
}
