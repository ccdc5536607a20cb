import { describe, expect, it } from "vitest";
import { decodeRelayUsage, type RelayUsage } from "@/core/records/reporting";
import { decodeGpuSample } from "@/core/records/telemetry";
import { gpuFigures } from "./gpuFigures";
import { devicesPhrase, relayBannerShown, relayMessage, relaySize } from "./relayMessage";

const usage = (fields: Record<string, unknown>): RelayUsage => decodeRelayUsage(fields);

describe("relay usage", () => {
  it.each([
    [1_250_000_000, "1.25 GB"],
    [999_400_000, "999 MB"],
    [999_600_000, "1000 MB"],
    [1_000_000_000, "1.00 GB"],
    [0, "0 MB"],
  ])("%d bytes read %s", (bytes, text) => {
    expect(relaySize(bytes)).toBe(text);
  });

  it("decodes missing, negative and non-finite figures as 0 and keeps spaceBytes and paths only when given", () => {
    expect(decodeRelayUsage({ bytes: -5, allowanceBytes: "9", peersOnRelayNow: Number.NaN, state: 3 })).toEqual({
      bytes: 0,
      allowanceBytes: 0,
      state: "",
      peers: 0,
      peersOnRelayNow: 0,
    });
    expect(decodeRelayUsage(null)).toEqual({ bytes: 0, allowanceBytes: 0, state: "", peers: 0, peersOnRelayNow: 0 });
    expect(decodeRelayUsage({ spaceBytes: 7, paths: [{ path: "relayed", hostname: "a" }, 4] })).toMatchObject({
      spaceBytes: 7,
      // An entry that is not an object is dropped, not read as a path of defaults.
      paths: [{ path: "relayed", hostname: "a" }],
    });
  });

  it.each([
    [{ peersOnRelayNow: 1, paths: [{ path: "relayed", hostname: "laptop" }, { path: "direct", hostname: "desk" }] }, "One device (laptop) is"],
    [{ peersOnRelayNow: 3 }, "3 devices are"],
    [{ peersOnRelayNow: 2, paths: [{ path: "relayed", hostname: "a" }, { path: "relayed", hostname: "b" }] }, "2 devices (a, b) are"],
  ])("devices phrase %#", (fields, phrase) => {
    expect(devicesPhrase(usage(fields))).toBe(phrase);
  });

  it.each([
    {
      name: "over, with an allowance, using the space's figure",
      fields: { state: "over", bytes: 1, spaceBytes: 5_000_000_000, allowanceBytes: 5_000_000_000 },
      starts: "This month’s relay allowance is spent (5.00 GB of 5.00 GB). Devices that can only be reached",
    },
    {
      name: "over without an allowance",
      fields: { state: "over", bytes: 2_000_000_000, allowanceBytes: 0 },
      starts: "This month’s relay allowance is spent (2.00 GB used). Devices",
    },
    {
      name: "near with an allowance",
      fields: { state: "near", peersOnRelayNow: 1, bytes: 4_500_000_000, allowanceBytes: 5_000_000_000, paths: [{ path: "relayed", hostname: "laptop" }] },
      starts:
        "One device (laptop) is being reached through a relay, and 4.50 GB of this month’s 5.00 GB allowance has been used. Serving large files",
    },
    {
      name: "near without an allowance takes the general message",
      fields: { state: "near", peersOnRelayNow: 3, bytes: 999_400_000, allowanceBytes: 0 },
      starts:
        "3 devices are being reached through a relay — their network would not allow a direct connection. Large files sent this way count against your allowance (999 MB used this month)",
    },
    {
      name: "bad figures show no NaN",
      fields: { state: "ok", peersOnRelayNow: 1, bytes: "lots" },
      starts: "One device is being reached through a relay — their network would not allow a direct connection. Large files sent this way count against your allowance (0 MB used",
    },
  ])("message: $name", ({ fields, starts }) => {
    const message = relayMessage(usage(fields));
    expect(message.startsWith(starts)).toBe(true);
    expect(message).not.toContain("NaN");
  });

  it.each([
    [null, null, false],
    [{ state: "ok", peersOnRelayNow: 0 }, null, false],
    [{ state: "over", peersOnRelayNow: 0 }, null, true],
    [{ state: "ok", peersOnRelayNow: 1 }, null, true],
    [{ state: "near", peersOnRelayNow: 1 }, "near", false],
    [{ state: "over", peersOnRelayNow: 1 }, "near", true],
  ])("banner shown for %j dismissed at %s: %s", (fields, dismissed, shown) => {
    expect(relayBannerShown(fields === null ? null : usage(fields), dismissed)).toBe(shown);
  });
});

describe("GPU figures", () => {
  const card = (fields: Record<string, unknown>) => decodeGpuSample({ selected: true, ...fields });

  it("combines the selected cards", () => {
    const figures = gpuFigures([
      card({ utilizationPercent: 40, memoryUsedGigabytes: 3.2, memoryTotalGigabytes: 8, powerDrawWatts: 100.7, fanSpeedPercent: 30, temperatureCelsius: 61 }),
      card({ utilizationPercent: 51, memoryUsedGigabytes: 4.0, memoryTotalGigabytes: 8, powerDrawWatts: 50.6, temperatureCelsius: 84.9 }),
      card({ selected: false, utilizationPercent: 100, memoryUsedGigabytes: 24, memoryTotalGigabytes: 24, temperatureCelsius: 99 }),
    ]);
    expect(figures).toEqual({
      core: 45.5,
      usedGigabytes: 7.2,
      totalGigabytes: 16,
      fraction: 0.45,
      powerWatts: 151.3,
      fanPercent: 30,
      temperatureCelsius: 84.9,
    });
  });

  it("leaves out what no card reports, gives 0 for no total, and nothing without a selected card", () => {
    expect(gpuFigures([card({ memoryUsedGigabytes: 1 })])).toMatchObject({
      fraction: 0,
      powerWatts: null,
      fanPercent: null,
      temperatureCelsius: null,
    });
    expect(gpuFigures([card({ selected: false })])).toBeNull();
    expect(gpuFigures([])).toBeNull();
  });
});
