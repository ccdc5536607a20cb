// The tool-server operations on the wire, and how the tool-server client fails.
import { describe, expect, it } from "vitest";
import { ApiError, MissingEndpointError } from "@/core/transport/errors";
import { useTimedStandin } from "@/test/daemon/timedStandin";
import * as tools from "./toolServers";

const harness = useTimedStandin();

type Row = [name: string, call: () => Promise<unknown>, method: string, path: string, body: unknown, timeout: number];
const S = 30_000;
const L = 120_000;

const rows: Row[] = [
  ["apiListToolServers", () => tools.apiListToolServers(), "GET", "/api/tool-servers", undefined, S],
  ["apiUpdateToolServer", () => tools.apiUpdateToolServer("git hub", { shared: true }), "PUT", "/api/tool-servers/git%20hub", { shared: true }, L],
  ["apiRemoveToolServer", () => tools.apiRemoveToolServer("a/b"), "DELETE", "/api/tool-servers/a%2Fb", undefined, L],
  ["apiInstallToolServer", () => tools.apiInstallToolServer("notes"), "POST", "/api/tool-servers/notes/install", {}, L],
  ["apiStopToolServer", () => tools.apiStopToolServer("filesystem"), "POST", "/api/tool-servers/filesystem/stop", {}, L],
  ["apiSearchRegistry", () => tools.apiSearchRegistry("  notes & more "), "GET", "/api/tool-servers/registry?search=notes%20%26%20more", undefined, L],
  ["apiSearchRegistry (blanks)", () => tools.apiSearchRegistry("   "), "GET", "/api/tool-servers/registry?search=", undefined, L],
  [
    "apiAddToolServer",
    () => tools.apiAddToolServer({ custom: { displayName: "n", transport: { type: "http", url: "https://x.test/mcp", headers: { A: "b" } } } }),
    "POST",
    "/api/tool-servers",
    { custom: { displayName: "n", transport: { type: "http", url: "https://x.test/mcp", headers: { A: "b" } } } },
    L,
  ],
  ["apiScanImports", () => tools.apiScanImports(), "POST", "/api/tool-servers/import/scan", {}, L],
  ["apiImportToolServers", () => tools.apiImportToolServers(["a", "b"]), "POST", "/api/tool-servers/import", { candidates: ["a", "b"] }, L],
];

describe("tool-server operations", () => {
  it.each(rows)("%s", async (_name, call, method, path, body, timeout) => {
    await call().catch(() => undefined);
    const [sent] = harness.daemon.log;
    expect([sent!.method, sent!.path]).toEqual([method, path]);
    if (body === undefined) {
      expect(sent!.body).toBe("");
      expect(sent!.headers["content-type"]).toBeUndefined();
    } else {
      expect(JSON.parse(sent!.body)).toEqual(body);
      expect(sent!.headers["content-type"]).toBe("application/json");
    }
    expect(harness.timeouts).toEqual([timeout]);
  });

  it("covers every exported operation", () => {
    const covered = new Set(rows.map(([name]) => name.split(" ")[0]));
    expect(Object.keys(tools).filter((name) => name.startsWith("api") && !covered.has(name))).toEqual([]);
  });
});

describe("the tool-server client's failures", () => {
  const failure = (call: () => Promise<unknown>) => call().then(() => new Error("it did not fail"), (error: unknown) => error as Error);

  it.each([
    { name: "the body's error", status: 409, body: '{"error":"switch it on first"}', message: "switch it on first" },
    { name: "the raw text", status: 500, body: "panic: nil map", message: "panic: nil map" },
    { name: "the status", status: 502, body: "", message: "the daemon answered 502" },
    { name: "an error object is not read", status: 400, body: '{"error":{"message":"nested"}}', message: '{"error":{"message":"nested"}}' },
  ])("an answer with $name", async ({ status, body, message }) => {
    harness.daemon.script({ path: /./, reply: { status, body, contentType: "application/json" } });
    const error = await failure(() => tools.apiStopToolServer("x"));
    expect(error).toBeInstanceOf(ApiError);
    expect([error.message, (error as ApiError).status]).toEqual([message, status]);
  });

  it("a 404 without JSON names the path with its query", async () => {
    harness.daemon.script({ path: /./, reply: { status: 404, body: "404 page not found" } });
    const error = await failure(() => tools.apiSearchRegistry("x"));
    expect(error).toBeInstanceOf(MissingEndpointError);
    expect(error.message).toBe("this Tesselyn daemon has no /api/tool-servers/registry?search=x yet — update it");
  });

  it("a 404 with JSON is the daemon's refusal", async () => {
    const error = await failure(() => tools.apiStopToolServer("nobody"));
    expect(error).toBeInstanceOf(ApiError);
    expect(error.message).toBe("no tool server nobody");
  });
});
