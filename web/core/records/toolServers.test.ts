import { describe, expect, it } from "vitest";
import {
  asSetMap,
  decodeFleetToolServer,
  decodeImportResult,
  decodeRegistryServer,
  decodeToolServer,
  decodeToolServersAnswer,
} from "./toolServers";

describe("tool-server records", () => {
  it("reads a server with nothing given as its defaults", () => {
    const server = decodeToolServer(null);
    expect(server).toMatchObject({
      identifier: "",
      displayName: "",
      origin: "custom",
      state: "stopped",
      enabled: true,
      runtimeReady: true,
      installPlan: null,
      install: null,
      package: null,
      transport: { type: "stdio", command: "", arguments: [], environment: {}, url: "", headers: {} },
    });
  });

  it.each([
    { origin: "curated", want: "curated" },
    { origin: "registry", want: "registry" },
    { origin: "imported", want: "imported" },
    { origin: "marketplace", want: "custom" },
    { origin: 3, want: "custom" },
  ])("origin $origin reads $want", ({ origin, want }) => expect(decodeToolServer({ origin }).origin).toBe(want));

  it("falls back to the identifier and the runtime for names shown", () => {
    const server = decodeToolServer({ identifier: "git", requiresRuntime: "ollama" });
    expect([server.displayName, server.runtimeDisplayName]).toEqual(["git", "ollama"]);
    expect(decodeFleetToolServer({ hostname: "studio", identifier: "x" })).toMatchObject({ computer: "studio", displayName: "x" });
  });

  it("reads environment and headers only as whether each is set", () => {
    const server = decodeToolServer({
      transport: { type: "http", environment: { TOKEN: { set: true }, EMPTY: { set: false }, ODD: "value" }, headers: { A: { set: true } } },
    });
    expect(server.transport.environment).toEqual({ TOKEN: true, EMPTY: false, ODD: false });
    expect(server.transport.headers).toEqual({ A: true });
    expect(asSetMap(["x"])).toEqual({});
    expect(asSetMap("TOKEN=1")).toEqual({});
  });

  it("reads a tool-server answer, a registry result without options and an import result", () => {
    expect(decodeToolServersAnswer({ toolServers: [{}], fleetToolServers: "no" })).toMatchObject({ fleetToolServers: [] });
    const result = decodeRegistryServer({ name: "io.x/y" });
    expect([result.title, result.unverified, result.options]).toEqual(["io.x/y", true, []]);
    expect(decodeImportResult({ added: [{ identifier: "a" }], refused: { b: "no", c: 3 } })).toMatchObject({
      added: [{ identifier: "a" }],
      refused: { b: "no" },
    });
  });
});
