// What a route of the stand-in daemon looks like. Each area of the API lives in its own file
// under routes/ and exports a table of these; routes/index.ts gathers the tables.
import type { IncomingMessage, ServerResponse } from "node:http";
import type { Standin } from "./server";

export interface RouteContext {
  daemon: Standin;
  request: IncomingMessage;
  response: ServerResponse;
  /** Path parameters, URI-decoded; a `:name*` parameter holds the decoded rest with its "/". */
  params: Record<string, string>;
  query: URLSearchParams;
  /** The request body as text ("" when there is none). */
  body: string;
}

/** A finished answer; a route that streams writes to `response` itself and returns nothing. */
export interface Reply {
  status?: number;
  json?: unknown;
  text?: string;
  headers?: Record<string, string>;
}

export interface Route {
  method: "GET" | "POST" | "PUT" | "PATCH" | "DELETE";
  /** "/api/sessions/:node/:id/events"; a last parameter written ":rest*" takes every segment left. */
  path: string;
  /** Whether this route answers a request on its path; when absent it answers every one. */
  accepts?(context: RouteContext): boolean;
  handle(context: RouteContext): Reply | void | Promise<Reply | void>;
}

export type RouteTable = readonly Route[];

export const json = (value: unknown, status = 200): Reply => ({ status, json: value });
export const text = (value: string, status = 200): Reply => ({ status, text: value });

/** The JSON body of the request; an empty or broken body reads as an empty object. */
export function bodyJson(context: RouteContext): Record<string, unknown> {
  try {
    const value: unknown = JSON.parse(context.body);
    return typeof value === "object" && value !== null && !Array.isArray(value)
      ? (value as Record<string, unknown>)
      : {};
  } catch {
    return {};
  }
}

/** Matches a path against a pattern; the parameters when it matches, else null. */
export function matchPath(pattern: string, pathname: string): Record<string, string> | null {
  const want = pattern.split("/");
  const have = pathname.split("/");
  const params: Record<string, string> = {};
  for (let i = 0; i < want.length; i++) {
    const piece = want[i]!;
    if (piece.startsWith(":") && piece.endsWith("*")) {
      const rest = have.slice(i);
      if (rest.length === 0 || rest.some((s) => s === "")) return null;
      params[piece.slice(1, -1)] = rest.map(decodeURIComponent).join("/");
      return params;
    }
    const segment = have[i];
    if (segment === undefined) return null;
    if (piece.startsWith(":")) {
      if (segment === "") return null;
      params[piece.slice(1)] = decodeURIComponent(segment);
    } else if (piece !== segment) {
      return null;
    }
  }
  return want.length === have.length ? params : null;
}
