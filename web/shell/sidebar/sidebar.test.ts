import { describe, expect, it } from "vitest";
import { memoryStorage } from "@/test/store/storeTesting";
import { screenOfStudioEntry, sectionOfScreen, studioEntries } from "./sections";
import { readCollapsed, readSidebarWidth, SIDEBAR_COLLAPSED_KEY, SIDEBAR_WIDTH_KEY } from "./sidebarStorage";

describe("the stored sidebar width", () => {
  it.each([
    ["256", 256],
    ["200", 200],
    ["440", 440],
    ["300.5", 300.5],
    ["199", 256],
    ["441", 256],
    ["wide", 256],
    ["", 256],
    ["Infinity", 256],
  ])("%j reads as %d", (stored, width) => {
    expect(readSidebarWidth(memoryStorage({ [SIDEBAR_WIDTH_KEY]: stored }))).toBe(width);
  });

  it("reads the default from a missing key and from a storage that throws", () => {
    expect(readSidebarWidth(memoryStorage())).toBe(256);
    const broken = { getItem: () => { throw new Error("denied"); }, setItem: () => undefined };
    expect(readSidebarWidth(broken)).toBe(256);
    expect(readCollapsed(broken)).toEqual({});
  });
});

describe("the stored folded sections", () => {
  it.each([
    ['{"studio":true,"chat":false}', { studio: true }],
    ["[true]", {}],
    ['"studio"', {}],
    ["null", {}],
    ["{broken", {}],
  ])("%s reads as %j", (stored, collapsed) => {
    expect(readCollapsed(memoryStorage({ [SIDEBAR_COLLAPSED_KEY]: stored }))).toEqual(collapsed);
  });
});

describe("the section of a screen", () => {
  it.each([
    ["templates", "studio"],
    ["speechToText", "studio"],
    ["gallery", "studio"],
    ["network", "network"],
    ["device", "network"],
    ["chat", "chat"],
    ["sessions", "sessions"],
    ["session", "sessions"],
    ["models", "settings"],
    ["feedback", "settings"],
    ["appearance", "settings"],
    ["nonsense", "sessions"],
    ["constructor", "sessions"],
  ])("%s belongs to %s", (screen, section) => {
    expect(sectionOfScreen(screen)).toBe(section);
  });
});

describe("the studio entries", () => {
  const [comfy, media, gallery] = studioEntries;
  it.each([
    [media!, "gallery", "image"],
    [media!, "music", "music"],
    [gallery!, "music", "gallery"],
    [comfy!, "templates", "templates"],
  ] as const)("%s while on %s opens %s", (entry, remembered, opened) => {
    expect(screenOfStudioEntry(entry, remembered)).toBe(opened);
  });
});
