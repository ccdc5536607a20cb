import { beforeEach, describe, expect, it, vi } from "vitest";

const apiGetBlob = vi.fn();
const apiGetTextBlob = vi.fn();
vi.mock("@/core/api/sessions", () => ({ apiGetBlob, apiGetTextBlob }));
const { fetchBlobBytes, fetchBlobText } = await import("./blobCache");

const ref = (id: string) => ({ tesselynBlob: id, bytes: 10, preview: "p" });

beforeEach(() => {
  apiGetBlob.mockReset();
  apiGetTextBlob.mockReset();
});

describe("blob caches", () => {
  it("a plain text resolves to itself without a request", async () => {
    await expect(fetchBlobText("n", "s", "hello")).resolves.toBe("hello");
    expect(apiGetTextBlob).not.toHaveBeenCalled();
  });

  it("two asks for one text blob make one request; other sessions ask on their own", async () => {
    apiGetTextBlob.mockResolvedValue("whole");
    const [a, b] = await Promise.all([fetchBlobText("n", "s", ref("t1")), fetchBlobText("n", "s", ref("t1"))]);
    expect([a, b]).toEqual(["whole", "whole"]);
    await fetchBlobText("n", "s", ref("t1"));
    expect(apiGetTextBlob).toHaveBeenCalledTimes(1);
    await fetchBlobText("n", "s2", ref("t1"));
    expect(apiGetTextBlob).toHaveBeenCalledTimes(2);
  });

  it.each([
    ["text", (id: string) => fetchBlobText("n", "s", ref(id)), apiGetTextBlob, "text"],
    ["bytes", (id: string) => fetchBlobBytes("n", "s", id), apiGetBlob, { bytes: new Uint8Array([1]), contentType: "image/png" }],
  ] as const)("a failed %s request reaches every waiting caller and is asked again next time", async (_, ask, api, value) => {
    api.mockRejectedValueOnce(new Error("the daemon answered 500")).mockResolvedValue(value);
    const first = ask(`f-${_}`);
    const second = ask(`f-${_}`);
    await expect(first).rejects.toThrow("the daemon answered 500");
    await expect(second).rejects.toThrow("the daemon answered 500");
    await expect(ask(`f-${_}`)).resolves.toEqual(value);
    await ask(`f-${_}`);
    expect(api).toHaveBeenCalledTimes(2);
  });
});
