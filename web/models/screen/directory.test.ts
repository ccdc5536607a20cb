import { describe, expect, it } from "vitest";
import { decodeGatewayModel } from "@/core/records/gateway";
import { directoryDevices, directoryRank, directoryRows, initialFilters, worksWithText, type DirectoryFilters } from "./directory";

const row = (name: string, fields: Record<string, unknown> = {}) => decodeGatewayModel({ name, computer: "desk", ...fields });

describe("the directory's order and words", () => {
  it.each([
    [{ state: "serving" }, 0],
    [{ state: "loading" }, 1],
    [{ state: "serving", online: false }, 2],
    [{ state: "loading", online: false }, 4],
    [{ state: "installed" }, 3],
    [{ state: "installed", online: false }, 3],
    [{ state: "available" }, 4],
  ])("a row %j ranks %i", (fields, rank) => {
    expect(directoryRank(row("m", fields))).toBe(rank);
  });

  it.each([
    [[], "—"],
    [["codex"], "Codex"],
    [["claude-code", "my-agent"], "Claude Code, my-agent"],
    [["codex", "pi", "copilot"], "Codex, Pi +1"],
    [["claude-code", "codex", "opencode", "pi", "hermes", "openclaw", "continue", "copilot"], "Every agent"],
    [["copilot", "continue", "openclaw", "hermes", "pi", "opencode", "codex", "claude-code", "extra"], "Every agent"],
  ])("works with %j reads %j", (agents, text) => {
    expect(worksWithText(agents)).toBe(text);
  });
});

describe("the directory's filters", () => {
  const rows = [
    row("zeta", { state: "serving" }),
    row("alpha", { state: "serving", online: false, computer: "laptop" }),
    row("beta", { state: "loading", worksWith: ["codex"] }),
    row("Gamma-Coder", { state: "installed", worksWith: ["codex", "pi"] }),
    row("delta", { state: "available", computer: "laptop", worksWith: ["codex"] }),
    row("alpha2", { state: "serving" }),
    // The daemon named no computer for this one: its node stands for it.
    row("nameless", { state: "serving", computer: "", node: "node-7" }),
  ];
  const names = (filters: Partial<DirectoryFilters>) => directoryRows(rows, { ...initialFilters, ...filters }).map((r) => r.name);

  it.each([
    [{}, ["alpha2", "nameless", "zeta", "beta", "alpha", "Gamma-Coder"]],
    [{ scope: "running" }, ["alpha2", "nameless", "zeta", "beta", "alpha"]],
    [{ scope: "everything" }, ["alpha2", "nameless", "zeta", "beta", "alpha", "Gamma-Coder", "delta"]],
    [{ scope: "everything", device: "laptop" }, ["alpha", "delta"]],
    [{ device: "node-7" }, ["nameless"]],
    [{ device: "" }, []],
    [{ agent: "codex" }, ["beta", "Gamma-Coder"]],
    [{ agent: "pi", search: "CODER" }, ["Gamma-Coder"]],
    [{ search: "alp" }, ["alpha2", "alpha"]],
    [{ search: "nothing" }, []],
  ] as [Partial<DirectoryFilters>, string[]][])("%j keeps %j", (filters, kept) => {
    expect(names(filters)).toEqual(kept);
  });

  it("answers a new list of rows with its own rows, not the last list's", () => {
    expect(names({ search: "alp" })).toEqual(["alpha2", "alpha"]);
    const renamed = rows.map((r) => (r.name === "alpha" ? { ...r, name: "omega" } : r));
    expect(directoryRows(renamed, { ...initialFilters, search: "alp" }).map((r) => r.name)).toEqual(["alpha2"]);
    expect(directoryRows(renamed, initialFilters).map((r) => r.name)).toEqual(["alpha2", "nameless", "zeta", "beta", "omega", "Gamma-Coder"]);
  });

  it("lists each device once, sorted", () => {
    expect(directoryDevices(rows)).toEqual(["desk", "laptop", "node-7"]);
  });
});
