import { describe, expect, it } from "vitest";
import { formatBytes, formatGibibytes, formatSeconds, loadColour, oneDecimal, temperatureColour } from "./numbers";

describe("formatBytes", () => {
  it.each([
    [0, "0 B"],
    [999, "999 B"],
    [1_000, "1 KB"],
    [1_500_000, "2 MB"],
    [999_999, "1000 KB"],
    [1_000_000_000, "1.0 GB"],
    [4_660_000_000, "4.7 GB"],
  ])("%d → %s", (bytes, expected) => {
    expect(formatBytes(bytes)).toBe(expected);
  });
});

describe("formatGibibytes", () => {
  it.each([
    [1024 ** 3, "1.0 GB"],
    [24 * 1024 ** 3, "24.0 GB"],
    [1_000_000_000, "0.9 GB"],
  ])("%d → %s", (bytes, expected) => {
    expect(formatGibibytes(bytes)).toBe(expected);
  });
});

describe("formatSeconds", () => {
  it.each([
    [0.4, "<1 s"],
    [1, "~1 s"],
    [42.2, "~42 s"],
    [99.6, "~100 s"],
    [100, "~2 min"],
    [3600, "~60 min"],
  ])("%d → %s", (seconds, expected) => {
    expect(formatSeconds(seconds)).toBe(expected);
  });
});

describe("oneDecimal", () => {
  it.each([
    [3, "3.0"],
    [2.25, "2.3"],
    [-0.04, "-0.0"],
  ])("%d → %s", (value, expected) => {
    expect(oneDecimal(value)).toBe(expected);
  });
});

describe("load and temperature colours", () => {
  it.each([
    [0.95, "#F87171"],
    [0.9, "#FBBF24"],
    [0.85, "#FBBF24"],
    [0.84, "var(--text)"],
  ])("loadColour(%d)", (fraction, expected) => {
    expect(loadColour(fraction)).toBe(expected);
  });

  it.each([
    [95, "#F87171"],
    [90, "#F87171"],
    [80, "#FBBF24"],
    [79.9, "var(--text)"],
  ])("temperatureColour(%d)", (celsius, expected) => {
    expect(temperatureColour(celsius)).toBe(expected);
  });
});
