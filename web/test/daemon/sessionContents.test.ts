import { describe, expect, it } from "vitest";
import { apiGetBlob, apiGetSessionFile } from "@/core/api/sessions";
import { putBlob, putFile } from "./routes/sessionContents";
import { useStandin } from "./useStandin";

const standin = useStandin({ requireToken: "writes" });
const text = (bytes: Uint8Array) => new TextDecoder().decode(bytes);

describe("session blobs and files of the stand-in", () => {
  it("answers a stored payload with the content type the test gave it", async () => {
    putBlob(standin.daemon, "local", "s-agent-1", "img", Uint8Array.of(0x89, 0x50), "image/png");
    putFile(standin.daemon, "local", "s-agent-1", "/anywhere/x.pdf", "<script>", "text/html");
    expect(await apiGetBlob("local", "s-agent-1", "img")).toEqual({ bytes: Uint8Array.of(0x89, 0x50), contentType: "image/png" });
    const file = await apiGetSessionFile("local", "s-agent-1", "/anywhere/x.pdf");
    expect([text(file.bytes), file.contentType]).toEqual(["<script>", "text/html"]);
  });

  it("keeps its defaults for what was not stored, refusals included", async () => {
    const blob = await apiGetBlob("local", "s-agent-1", "other");
    expect(Array.from(blob.bytes.slice(-1))).toEqual([0xff]);
    expect(text(blob.bytes.slice(0, -1))).toBe("blob other");
    expect(text((await apiGetSessionFile("local", "s-agent-1", "/home/ada/code/site/a.ts")).bytes)).toBe("contents of /home/ada/code/site/a.ts");
    await expect(apiGetSessionFile("local", "s-agent-1", "/etc/passwd")).rejects.toThrow("outside the session's folder");
    await expect(apiGetBlob("local", "nobody", "b")).rejects.toThrow("no such session");
  });
});
