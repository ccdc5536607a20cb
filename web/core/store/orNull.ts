// Reads whose failure only means "nothing new": the caller keeps what it had.

/** The answer, or null when the request failed (`failed` hears why). */
export async function orNull<T>(request: () => Promise<T>, failed?: (error: unknown) => void): Promise<T | null> {
  try {
    return await request();
  } catch (error) {
    failed?.(error);
    return null;
  }
}
