// The stand-in daemon: enough of the daemon's HTTP API for tests and local runs, on a port
// given to it. Tests change its state, push events, script failures and read its request log
// in process; routes come from the tables gathered in routes/index.ts.
import { randomBytes } from "node:crypto";
import { mkdirSync, writeFileSync } from "node:fs";
import { createServer, type IncomingMessage, type Server, type ServerResponse } from "node:http";
import type { Socket } from "node:net";
import { join } from "node:path";
import { noteChange } from "../changes";
import { createEventHub, type EventHub } from "./eventHub";
import { matchPath, type Reply, type Route, type RouteTable } from "./route";
import { routeTables } from "./routes/index";
import { createSessionHub, type SessionHub } from "./sessionHub";
import { initialState, type DaemonState } from "./state";

export interface StandinOptions {
  /** 0 picks a free port; the daemon's own port is 36121. */
  port?: number;
  /** When given, the control token is written to <home>/.tesselyn/control-token. */
  home?: string;
  token?: string;
  /**
   * Which requests must carry the token: "writes" (every method but GET, as the daemon does),
   * "always" or "never". A request with a wrong token is refused in every mode.
   */
  requireToken?: "writes" | "always" | "never";
  /** Extra route tables, tried before the gathered ones. */
  routes?: readonly RouteTable[];
}

export interface LoggedRequest {
  method: string;
  /** Path with its query, as sent. */
  path: string;
  headers: Record<string, string | string[] | undefined>;
  body: string;
}

export type ScriptedReply =
  /** A refusal: status with a body (plain text unless a content type is given). */
  | { status: number; body?: string; contentType?: string }
  /** Never answers (until the daemon closes). */
  | { hang: true }
  /** Waits, then answers as usual. */
  | { delayMs: number }
  /** Answers as usual once the test settles the promise: a request held open for as long as a test needs. */
  | { until: Promise<unknown> }
  /** A hand-written event stream: the texts are written one by one, then the stream ends as told. */
  | { stream: string[]; chunkDelayMs?: number; finish?: "end" | "cut" | "hang" };

export interface Script {
  method?: string;
  /** A path without query that must match exactly, or a pattern tried on the path with query. */
  path: string | RegExp;
  /** How many requests it answers; every matching one when absent. */
  times?: number;
  reply: ScriptedReply;
}

export interface Standin {
  readonly url: string;
  readonly port: number;
  /** The token it accepts now. */
  readonly token: string;
  readonly state: DaemonState;
  readonly log: LoggedRequest[];
  readonly events: EventHub;
  readonly sessions: SessionHub;
  readonly corsHeaders: Record<string, string>;
  /**
   * Takes a new token, as a restarted daemon does: written to the token file when there is one,
   * and from now on the only one accepted. Open connections stay; `dropConnections` ends them.
   */
  rotateToken(next?: string): string;
  script(script: Script): void;
  clearScripts(): void;
  /** Closes every open connection at once (event streams and requests in flight), as a daemon that goes away does. */
  dropConnections(): void;
  /**
   * Goes away and comes back on the same port as a restarted daemon does: every connection
   * dropped, the port closed for `downMs`, then a new boot identity and a control token (a new
   * one unless given), written where the host reads it.
   */
  restart(options?: { downMs?: number; token?: string }): Promise<void>;
  close(): Promise<void>;
}

const CORS_HEADERS = {
  "Access-Control-Allow-Origin": "*",
  "Access-Control-Allow-Methods": "GET, POST, PUT, PATCH, DELETE, OPTIONS",
  "Access-Control-Allow-Headers": "Authorization, Content-Type, anthropic-version",
  "Access-Control-Max-Age": "600",
};
const MAX_BODY_BYTES = 64 * 1024 * 1024;

function readBody(request: IncomingMessage): Promise<string> {
  return new Promise((resolve, reject) => {
    const chunks: Buffer[] = [];
    let size = 0;
    request.on("data", (chunk: Buffer) => {
      size += chunk.length;
      if (size > MAX_BODY_BYTES) request.destroy(new Error("body too large"));
      else chunks.push(chunk);
    });
    request.on("end", () => resolve(Buffer.concat(chunks).toString("utf8")));
    request.on("error", reject);
  });
}

function send(response: ServerResponse, reply: Reply) {
  const headers: Record<string, string> = { ...CORS_HEADERS, ...reply.headers };
  let body = "";
  if (reply.json !== undefined) {
    headers["Content-Type"] ??= "application/json";
    body = JSON.stringify(reply.json);
  } else if (reply.text !== undefined) {
    headers["Content-Type"] ??= "text/plain; charset=utf-8";
    body = reply.text;
  }
  response.writeHead(reply.status ?? 200, headers);
  response.end(body);
}

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

async function playScript(response: ServerResponse, reply: ScriptedReply): Promise<boolean> {
  if ("hang" in reply) return true;
  if ("delayMs" in reply) {
    await sleep(reply.delayMs);
    return false;
  }
  if ("until" in reply) {
    await reply.until.catch(() => undefined);
    return false;
  }
  if ("stream" in reply) {
    response.writeHead(200, { ...CORS_HEADERS, "Content-Type": "text/event-stream" });
    response.flushHeaders();
    for (const chunk of reply.stream) {
      if (reply.chunkDelayMs) await sleep(reply.chunkDelayMs);
      if (response.destroyed) return true;
      response.write(chunk);
    }
    if (reply.finish === "cut") response.socket?.destroy();
    else if (reply.finish !== "hang") response.end();
    return true;
  }
  const headers = { ...CORS_HEADERS, "Content-Type": reply.contentType ?? "text/plain; charset=utf-8" };
  response.writeHead(reply.status, headers);
  response.end(reply.body ?? "");
  return true;
}

function writeToken(home: string | undefined, token: string) {
  if (!home) return;
  const folder = join(home, ".tesselyn");
  mkdirSync(folder, { recursive: true });
  writeFileSync(join(folder, "control-token"), token, { mode: 0o600 });
}

function listen(server: Server, port: number): Promise<void> {
  return new Promise<void>((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", () => {
      server.off("error", reject);
      resolve();
    });
  });
}

const newToken = () => randomBytes(24).toString("hex");

export async function startStandin(options: StandinOptions = {}): Promise<Standin> {
  let token = options.token ?? newToken();
  writeToken(options.home, token);
  const requireToken = options.requireToken ?? "writes";
  const routes: Route[] = [...(options.routes ?? []), ...routeTables].flat();
  const state = initialState();
  const log: LoggedRequest[] = [];
  let scripts: Script[] = [];
  const sockets = new Set<Socket>();

  function takeScript(method: string, pathname: string, fullPath: string): Script | undefined {
    const found = scripts.find(
      (s) =>
        (s.method === undefined || s.method === method) &&
        (typeof s.path === "string" ? s.path === pathname : s.path.test(fullPath)),
    );
    if (found?.times !== undefined && --found.times <= 0) scripts = scripts.filter((s) => s !== found);
    return found;
  }

  function authorised(request: IncomingMessage): boolean {
    const given = request.headers.authorization;
    if (given !== undefined) return given === `Bearer ${token}`;
    if (requireToken === "always") return false;
    return requireToken === "never" || request.method === "GET";
  }

  async function handle(request: IncomingMessage, response: ServerResponse) {
    const method = request.method ?? "GET";
    const fullPath = request.url ?? "/";
    const url = new URL(fullPath, "http://127.0.0.1");
    const body = await readBody(request);
    if (method === "OPTIONS") {
      response.writeHead(204, CORS_HEADERS);
      response.end();
      return;
    }
    log.push({ method, path: fullPath, headers: { ...request.headers }, body });
    noteChange();
    if (!authorised(request)) return send(response, { status: 401, json: { error: "wrong or missing control token" } });

    const script = takeScript(method, url.pathname, fullPath);
    if (script && (await playScript(response, script.reply))) return;

    for (const route of routes) {
      if (route.method !== method) continue;
      const params = matchPath(route.path, url.pathname);
      if (!params) continue;
      const context = { daemon, request, response, params, query: url.searchParams, body };
      if (route.accepts && !route.accepts(context)) continue;
      const reply = await route.handle(context);
      if (reply) send(response, reply);
      return;
    }
    // An unknown path answers as an older daemon does: 404 without a JSON body.
    send(response, { status: 404, text: "404 page not found" });
  }

  const server = createServer((request, response) => {
    handle(request, response).catch((failure: unknown) => {
      if (!response.headersSent) send(response, { status: 500, text: String(failure) });
      else response.destroy();
    });
  });
  // An idle connection is never closed from this side: a client whose timers run late (a loaded
  // machine, a test busy on its one thread) may send on it in the moment the server closes it,
  // and read a reset. Closing the stand-in ends every connection anyway.
  server.keepAliveTimeout = 0;
  server.on("connection", (socket) => {
    sockets.add(socket);
    socket.on("close", () => sockets.delete(socket));
  });
  await listen(server, options.port ?? 36121);
  const address = server.address();
  const port = typeof address === "object" && address ? address.port : 0;
  const events = createEventHub(state);
  let boots = 1;
  const close = () =>
    new Promise<void>((resolve) => {
      for (const socket of sockets) socket.destroy();
      server.close(() => resolve());
    });

  const daemon: Standin = {
    url: `http://127.0.0.1:${port}`,
    port,
    get token() {
      return token;
    },
    state,
    log,
    events,
    sessions: createSessionHub(state),
    corsHeaders: CORS_HEADERS,
    rotateToken: (next = newToken()) => {
      token = next;
      writeToken(options.home, token);
      return token;
    },
    script: (s) => void scripts.push({ ...s }),
    clearScripts: () => void (scripts = []),
    dropConnections: () => {
      for (const socket of sockets) socket.destroy();
    },
    restart: async ({ downMs = 0, token: next } = {}) => {
      await close();
      await sleep(downMs);
      token = next ?? newToken();
      writeToken(options.home, token);
      events.restart(`boot-${++boots}`);
      await listen(server, port);
    },
    close,
  };
  return daemon;
}
