// Turning a caught value into the text a screen shows.

export function errorMessageOr(error: unknown, fallback: string): string {
  return error instanceof Error && error.message !== "" ? error.message : fallback;
}

// The core client's failures end in the daemon's raw body; when that body is JSON with an
// `error` text, that text alone is what the user should read.
export function extractErrorText(error: unknown): string {
  const text = error instanceof Error ? error.message : String(error);
  const brace = text.indexOf("{");
  if (brace < 0) return text;
  try {
    const parsed: unknown = JSON.parse(text.slice(brace));
    if (parsed !== null && typeof parsed === "object" && !Array.isArray(parsed)) {
      const inner = (parsed as { error?: unknown }).error;
      if (typeof inner === "string" && inner !== "") return inner;
    }
  } catch {
    // Not JSON after all: the whole text is the best we have.
  }
  return text;
}
