import { describe, expect, it } from "vitest";
import { decodeRegistryOption, decodeRegistryServer } from "@/core/records/toolServers";
import { missingRequired, optionDescription, parseLines, parsePairs, registryAddition } from "./parsers";

describe("parseLines", () => {
  it("trims each line and drops the empty ones", () => {
    expect(parseLines("  --port 3 \n\n\t\n--verbose\r\n")).toEqual(["--port 3", "--verbose"]);
  });
});

describe("parsePairs", () => {
  it.each([
    { text: "TOKEN=abc\n  REGION  =  eu-west \n=orphan\nno separator", sep: "=" as const, want: { TOKEN: "abc", REGION: "eu-west" } },
    { text: "Authorization: Bearer a:b:c", sep: ":" as const, want: { Authorization: "Bearer a:b:c" } },
    { text: "A=1\nA=2", sep: "=" as const, want: { A: "2" } },
    { text: "EMPTY=", sep: "=" as const, want: { EMPTY: "" } },
    { text: ":x\nX-Key:", sep: ":" as const, want: { "X-Key": "" } },
  ])("$text", ({ text, sep, want }) => expect(parsePairs(text, sep)).toEqual(want));

  it("keeps __proto__ a plain name", () => {
    const pairs = parsePairs("__proto__=x", "=");
    expect(Object.keys(pairs)).toEqual(["__proto__"]);
    expect(Object.getPrototypeOf(pairs)).toBe(Object.prototype);
  });
});

const option = decodeRegistryOption({
  index: 2,
  kind: "package",
  registryType: "npm",
  identifier: "@acme/notes-mcp",
  installCommand: "npm install -g @acme/notes-mcp@1.2.0",
  command: "notes-mcp",
  arguments: ["--stdio"],
  environment: [
    { name: "NOTES_TOKEN", required: true, secret: true },
    { name: "NOTES_REGION", required: true, default: "eu" },
  ],
  headers: [{ name: "X-Trace", required: false }],
  missingArguments: ["--vault"],
  supported: true,
});
const server = decodeRegistryServer({ name: "io.acme/notes", version: "1.2.0" });

describe("the registry request", () => {
  it("requires only fields without a default, ignoring blanks", () => {
    expect(missingRequired(option, {})).toBe(true);
    expect(missingRequired(option, { "environment:NOTES_TOKEN": "  " })).toBe(true);
    expect(missingRequired(option, { "environment:NOTES_TOKEN": "t" })).toBe(false);
  });

  it("sends the typed values as typed, leaves empty fields out, and the argument lines", () => {
    const values = { "environment:NOTES_TOKEN": " s3cret ", "environment:NOTES_REGION": "", "headers:X-Trace": "1" };
    expect(registryAddition(server, option, values, "--vault\n /home/ada/notes \n")).toEqual({
      name: "io.acme/notes",
      version: "1.2.0",
      option: 2,
      environment: { NOTES_TOKEN: " s3cret " },
      headers: { "X-Trace": "1" },
      arguments: ["--vault", "/home/ada/notes"],
    });
    const noMissing = { ...option, missingArguments: [] };
    expect(registryAddition(server, noMissing, {}, "ignored")).not.toHaveProperty("arguments");
  });

  it.each([
    { fields: { kind: "remote", transport: "streamable-http", url: "https://mcp.acme.test/" }, want: "streamable-http · https://mcp.acme.test/" },
    { fields: { supported: true, installCommand: "uvx --from x==1 x", command: "x", arguments: ["-v"] }, want: "uvx --from x==1 x, then runs x -v" },
    { fields: { registryType: "oci", identifier: "acme/x", refusal: "containers are not supported" }, want: "oci acme/x — containers are not supported" },
  ])("describes $want", ({ fields, want }) => expect(optionDescription(decodeRegistryOption(fields))).toBe(want));
});
