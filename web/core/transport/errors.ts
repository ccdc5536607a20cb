// The two failure kinds that callers tell apart, and how a refused answer becomes one of them.

/** The daemon refused a request; `detail` is its JSON body when that is an object. */
export class ApiError extends Error {
  readonly status: number;
  readonly detail: Record<string, unknown>;

  constructor(message: string, status: number, detail: Record<string, unknown>) {
    super(message);
    this.name = "ApiError";
    this.status = status;
    this.detail = detail;
  }
}

/** A 404 without a JSON body: the daemon is older than the feature that asked. */
export class MissingEndpointError extends Error {
  constructor(message: string) {
    super(message);
    this.name = "MissingEndpointError";
  }
}

/** The body parsed as JSON; null for an empty text or one that is not JSON. */
export function parseJsonOrNull(text: string): unknown {
  if (text === "") return null;
  try {
    return JSON.parse(text);
  } catch {
    return null;
  }
}

export function isJsonObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/** The body's `error` when it is a non-empty text, else the fallback. */
export function bodyErrorOr(parsed: unknown, fallback: string): string {
  const error = isJsonObject(parsed) ? parsed.error : undefined;
  return typeof error === "string" && error !== "" ? error : fallback;
}

export function missingEndpointMessage(path: string): string {
  return `this Tesselyn daemon has no ${path} yet — update it`;
}

/**
 * The failure of a refused answer in the daemon's own words. With `nestedMessage` the
 * `message` of an `error` object counts too (the gateway's answers carry those).
 */
export function refusal(
  status: number,
  text: string,
  parsed: unknown,
  path: string,
  nestedMessage: boolean,
): Error {
  if (status === 404 && parsed === null) return new MissingEndpointError(missingEndpointMessage(path));
  const body = isJsonObject(parsed) ? parsed : {};
  const candidates: unknown[] = [body.error];
  if (nestedMessage && isJsonObject(body.error)) candidates.push(body.error.message);
  candidates.push(text, `the daemon answered ${status}`);
  const message = candidates.find((c): c is string => typeof c === "string" && c !== "") ?? "";
  return new ApiError(message, status, body);
}
