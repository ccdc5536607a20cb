import { describe, expect, it } from "vitest";
import { errorMessageOr, extractErrorText } from "./errors";

describe("errorMessageOr", () => {
  it.each([
    [new Error("disk full"), "disk full"],
    [new Error(""), "fallback"],
    ["a bare text", "fallback"],
    [{ message: "looks like an error" }, "fallback"],
    [null, "fallback"],
  ])("%j", (error, expected) => {
    expect(errorMessageOr(error, "fallback")).toBe(expected);
  });
});

describe("extractErrorText", () => {
  it.each([
    [new Error('agent answered 409 on /api/setup: {"error":"a download is already running"}'), "a download is already running"],
    [new Error("agent answered 500 on /api/x: {not json"), "agent answered 500 on /api/x: {not json"],
    [new Error('agent answered 400 on /api/x: {"error":""}'), 'agent answered 400 on /api/x: {"error":""}'],
    [new Error('agent answered 400 on /api/x: {"message":"m"}'), 'agent answered 400 on /api/x: {"message":"m"}'],
    [new Error('agent answered 400 on /api/x: {"error":{"message":"nested"}}'), 'agent answered 400 on /api/x: {"error":{"message":"nested"}}'],
    [new Error("plain words"), "plain words"],
    ['{"error":"from a bare text"}', "from a bare text"],
    [42, "42"],
  ])("%#", (error, expected) => {
    expect(extractErrorText(error)).toBe(expected);
  });
});
