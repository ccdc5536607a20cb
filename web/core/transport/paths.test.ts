import { describe, expect, it } from "vitest";
import { daemonBaseUrl, daemonPathUrl } from "./daemon";
import { encodeModelPath, nodeRoutedPath } from "./paths";

describe("encodeModelPath", () => {
  it.each([
    ["org/model:q4", "org/model%3Aq4"],
    ["plain", "plain"],
    ["a b/c?d#e/f", "a%20b/c%3Fd%23e/f"],
    ["/lead", "/lead"],
    ["keep-_.!~*'()", "keep-_.!~*'()"],
  ])("%s → %s", (name, encoded) => expect(encodeModelPath(name)).toBe(encoded));
});

describe("nodeRoutedPath", () => {
  it.each([
    ["", "/api/providers/x/models/pull", "/api/providers/x/models/pull"],
    ["studio", "/api/providers/x/models/pull", "/api/nodes/studio/providers/x/models/pull"],
    ["my box/é", "/api/providers", "/api/nodes/my%20box%2F%C3%A9/providers"],
  ])("node %j, %s → %s", (node, path, routed) => expect(nodeRoutedPath(node, path)).toBe(routed));
});

describe("daemonPathUrl", () => {
  it.each(["/api/artifacts/a.png", "/api/artifacts/x?y=1", "/"])("appends the daemon's path %s", (path) =>
    expect(daemonPathUrl(path)).toBe(daemonBaseUrl + path),
  );

  it.each([
    "@evil.example/x",
    "//evil.example/x",
    "/\\evil.example/x",
    "http://evil.example/x",
    ".evil.example/x",
    "",
    "api/x",
  ])("refuses %j, which could leave the daemon's address", (path) => {
    expect(() => daemonPathUrl(path)).toThrow("not one of its paths");
  });
});
