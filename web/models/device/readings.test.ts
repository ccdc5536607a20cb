import { beforeAll, describe, expect, it } from "vitest";
import { decodeNodeUpdate, decodeFleetNode } from "@/core/records/status";
import { decodeTelemetry } from "@/core/records/telemetry";
import { dayLabel, readingTiles, usageBars, weekChartPoints } from "./readings";
import { updateProgressText, updateRowView } from "./updateRow";

beforeAll(() => {
  // Weekdays are read as noon local time: pin the zone so the table means the same everywhere.
  process.env.TZ = "Pacific/Kiritimati";
});

const tileTexts = (wire: unknown) => readingTiles(decodeTelemetry(wire)).map((t) => [t.label, t.value, t.detail]);

describe("reading tiles", () => {
  it("show every reading of a full answer", () => {
    expect(
      tileTexts({
        system: { cpuUtilizationPercent: 12.6, cpuCores: 16, memoryUsedBytes: 16 * 1024 ** 3, memoryTotalBytes: 64 * 1024 ** 3 },
        gpus: [
          { name: "NVIDIA GeForce RTX 4090", utilizationPercent: 35, memoryUsedGigabytes: 18.24, memoryTotalGigabytes: 24 },
          { name: "NVIDIA RTX A4000", utilizationPercent: 46, memoryUsedGigabytes: 2, memoryTotalGigabytes: 16 },
        ],
      }),
    ).toEqual([
      ["Processor", "13%", "16 cores"],
      ["Memory", "25%", "16.0 GB of 64.0 GB"],
      ["Graphics", "41%", "2 cards"],
      ["Video memory", "51%", "20.2 of 40 GB"],
    ]);
  });

  it.each([
    ["no system and no cards", {}, [["Processor", "—", "not reported by this version"], ["Memory", "—", "not reported by this version"], ["Graphics", "—", "no graphics card reported"], ["Video memory", "—", "—"]]],
    ["one card without memory", { system: { cpuUtilizationPercent: 3 }, gpus: [{ name: "AMD Radeon RX 7900", utilizationPercent: 7 }] }, [["Processor", "3%", "not reported by this version"], ["Memory", "—", "not reported by this version"], ["Graphics", "7%", "RX 7900"], ["Video memory", "—", "—"]]],
  ])("fall back with %s", (_, wire, tiles) => {
    expect(tileTexts(wire)).toEqual(tiles);
  });

  it("chart missing graphics readings as 0", () => {
    const [, , graphics, vram] = readingTiles(null);
    const point = decodeTelemetry({ history: [{ cpuPercent: 5 }] }).history[0]!;
    expect([graphics!.series(point), vram!.series(point)]).toEqual([0, 0]);
  });
});

describe("week charts", () => {
  it.each([
    [[], null],
    [[50], null],
    [[0, 100], ["0.0,40.0", "200.0,0.0"]],
    [[-20, 150, 33.333], ["0.0,40.0", "100.0,0.0", "200.0,26.7"]],
  ])("%j gives %j", (values, points) => {
    expect(weekChartPoints(values)).toEqual(points);
  });
});

describe("usage bars", () => {
  it("scale to the busiest day, at least 2 px, with the locale's numbers and weekdays", () => {
    const { total, bars } = usageBars(
      [
        { day: "2025-04-28", requests: 0, tokens: 0 },
        { day: "2025-04-29", requests: 1200, tokens: 1_234_567 },
        { day: "2025-04-30", requests: 300, tokens: 10 },
        { day: "someday", requests: 5, tokens: 1 },
      ],
      "en-US",
    );
    expect(total).toBe("1,505");
    expect(bars.map((b) => [b.height, b.label])).toEqual([
      [2, "Mon"],
      [64, "Tue"],
      [16, "Wed"],
      [2, "someday"],
    ]);
    expect(bars[1]!.title).toBe("1,200 requests · 1,234,567 tokens");
    expect(usageBars([{ day: "2025-04-28", requests: 1505, tokens: 0 }], "de-DE").total).toBe("1.505");
  });

  it("read a day as noon local time", () => {
    expect(dayLabel("2025-05-04", "en-US")).toBe("Sun");
  });
});

describe("another device's update row", () => {
  const answer = (wire: Record<string, unknown>) => decodeNodeUpdate({ available: true, requested: true, managedBy: "app", ...wire });
  it.each([
    [{ managedBy: "" }, "Installing — it restarts on its own"],
    [{ appPhase: "downloading" }, "Tesselyn on studio is downloading the update"],
    [{ appPhase: "ready" }, "Installed — Tesselyn on studio is restarting"],
    [{ appPhase: "failed", appError: "disk full" }, "Tesselyn on studio could not update: disk full"],
    [{ appPhase: "checking" }, "Tesselyn on studio is checking for the update"],
    [{ appPhase: "" }, "Asked — Tesselyn on studio updates when its app is open"],
  ])("%j reads %s", (wire, text) => {
    expect(updateProgressText(answer(wire), "studio")).toBe(text);
  });

  const node = (wire: Record<string, unknown> = {}) => decodeFleetNode({ hostname: "studio", online: true, ...wire });
  const none = { answer: null, error: null, asking: false };
  it.each([
    ["nothing to update", node(), none, null],
    ["a newer release", node({ updateAvailable: true }), none, { text: "A newer release is published", button: { label: "Update and restart", disabled: false } }],
    ["below the minimum, offline", node({ updateRequired: true, online: false }), none, { text: "Below your network's minimum version — it updates itself as soon as it can", button: { label: "Update and restart", disabled: true } }],
    ["asking", node({ updateAvailable: true }), { ...none, asking: true }, { text: "A newer release is published", button: { label: "Asking…", disabled: true } }],
    ["up to date", node(), { ...none, answer: decodeNodeUpdate({ available: false, requested: true }) }, { text: "Up to date", button: null }],
    ["requested", node(), { ...none, answer: answer({ appPhase: "downloading" }) }, { text: "Tesselyn on studio is downloading the update", button: null }],
    ["failed", node(), { ...none, answer: answer({ appPhase: "failed", appError: "x" }) }, { text: "Tesselyn on studio could not update: x", button: { label: "Try again", disabled: false } }],
    ["refused", node({ updateAvailable: true }), { ...none, error: "studio is offline" }, { text: "studio is offline", button: { label: "Update and restart", disabled: false } }],
  ])("%s", (_, n, state, view) => {
    expect(updateRowView(n, state)).toEqual(view);
  });
});
