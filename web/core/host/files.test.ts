// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { fileNameOf, pickFile, pickFiles, pickFolder, saveFile } from "./files";
import "../ui/testing/blob";
import { bridge, resetBridge } from "../ui/testing/bridge";

vi.mock("@/core/bridge/host", async () => (await import("../ui/testing/bridge")).bridge);
vi.mock("@/core/bridge/guest", async () => (await import("../ui/testing/bridge")).bridge);

afterEach(() => vi.restoreAllMocks());

const blob = () => new Blob([new Uint8Array([7, 8, 9])]);

describe("saveFile inside the web view", () => {
  beforeEach(() => resetBridge(true));

  it("writes the blob's bytes where the user chose", async () => {
    bridge.saveDialog.mockResolvedValue("/home/u/report.json");
    await expect(saveFile("report.json", blob())).resolves.toBe("saved");
    expect(bridge.saveDialog).toHaveBeenCalledWith({ defaultPath: "report.json" });
    expect(bridge.writeFile).toHaveBeenCalledTimes(1);
    const [path, bytes] = bridge.writeFile.mock.calls[0]!;
    expect(path).toBe("/home/u/report.json");
    expect(Array.from(bytes)).toEqual([7, 8, 9]);
  });

  it("returns null and writes nothing when the dialog is cancelled", async () => {
    bridge.saveDialog.mockResolvedValue(null);
    await expect(saveFile("a.txt", blob())).resolves.toBeNull();
    expect(bridge.writeFile).not.toHaveBeenCalled();
  });

  it.each([
    [new Error("permission denied"), "permission denied"],
    [new Error(""), "could not save"],
  ])("reports a failed write (%s)", async (failure, expected) => {
    bridge.saveDialog.mockResolvedValue("/x");
    bridge.writeFile.mockRejectedValue(failure);
    await expect(saveFile("a.txt", blob())).resolves.toBe(expected);
  });
});

describe("saveFile in a plain browser", () => {
  beforeEach(() => resetBridge(false));

  it("downloads through a temporary link with the file name", async () => {
    const created = vi.fn(() => "blob:page/1");
    Object.assign(URL, { createObjectURL: created, revokeObjectURL: vi.fn() });
    let clicked: HTMLAnchorElement | undefined;
    vi.spyOn(HTMLAnchorElement.prototype, "click").mockImplementation(function (this: HTMLAnchorElement) {
      clicked = this;
    });
    await expect(saveFile("tesselyn-unreachable-report.json", blob())).resolves.toBe("saved");
    expect(clicked?.download).toBe("tesselyn-unreachable-report.json");
    expect(clicked?.href).toBe("blob:page/1");
    expect(document.querySelector("a")).toBeNull();
  });
});

describe("fileNameOf", () => {
  it.each([
    ["C:\\Users\\me\\Pictures\\cat.png", "cat.png"],
    ["/home/me/pictures/cat.png", "cat.png"],
    ["C:\\odd/mixed\\name.txt", "name.txt"],
    ["bare.txt", "bare.txt"],
  ])("%s", (path, expected) => {
    expect(fileNameOf(path)).toBe(expected);
  });
});

describe("picking inside the web view", () => {
  beforeEach(() => resetBridge(true));

  it("pickFile asks for one file with one filter and reads it", async () => {
    bridge.openDialog.mockResolvedValue("C:\\models\\chair.glb");
    bridge.readFile.mockResolvedValue(new Uint8Array([1, 2]));
    const picked = await pickFile("Open a 3D model", "3D models", ["glb", "gltf"]);
    expect(picked?.name).toBe("chair.glb");
    expect(Array.from(picked!.bytes)).toEqual([1, 2]);
    expect(bridge.openDialog).toHaveBeenCalledWith({
      title: "Open a 3D model",
      multiple: false,
      directory: false,
      filters: [{ name: "3D models", extensions: ["glb", "gltf"] }],
    });
    expect(bridge.readFile).toHaveBeenCalledWith("C:\\models\\chair.glb");
  });

  it.each([[null], [["/a", "/b"]]])("pickFile gives null for %j", async (answer) => {
    bridge.openDialog.mockResolvedValue(answer);
    await expect(pickFile("t", "n", ["x"])).resolves.toBeNull();
    expect(bridge.readFile).not.toHaveBeenCalled();
  });

  it("pickFiles reads each chosen path when asked, and one unreadable file fails alone", async () => {
    const contents: Record<string, number[]> = { "/p/a.txt": [1], "/p/b.txt": [2, 3] };
    bridge.openDialog.mockResolvedValue(["/p/a.txt", "/p/locked.txt", "/p/b.txt"]);
    bridge.readFile.mockImplementation(async (path) => {
      if (!contents[path]) throw new Error("permission denied");
      return new Uint8Array(contents[path]);
    });
    const picked = await pickFiles("Attach files");
    expect(bridge.readFile).not.toHaveBeenCalled();
    expect(picked.map((file) => [file.name, file.size])).toEqual([
      ["a.txt", null],
      ["locked.txt", null],
      ["b.txt", null],
    ]);
    const read = await Promise.allSettled(picked.map((file) => file.read()));
    expect(read.map((result) => (result.status === "fulfilled" ? Array.from(result.value) : String(result.reason)))).toEqual([
      [1],
      "Error: permission denied",
      [2, 3],
    ]);
    expect(bridge.openDialog).toHaveBeenCalledWith({ title: "Attach files", multiple: true, directory: false });
  });

  it("pickFiles gives an empty list when nothing was chosen", async () => {
    bridge.openDialog.mockResolvedValue(null);
    await expect(pickFiles("Attach files")).resolves.toEqual([]);
  });

  it("pickFolder asks for a folder", async () => {
    bridge.openDialog.mockResolvedValue("/home/me/code");
    await expect(pickFolder("Choose a folder")).resolves.toBe("/home/me/code");
    expect(bridge.openDialog).toHaveBeenCalledWith({ title: "Choose a folder", directory: true, multiple: false });
  });
});

describe("picking in a plain browser", () => {
  beforeEach(() => resetBridge(false));

  function answerInput(files: File[] | "cancel") {
    vi.spyOn(HTMLInputElement.prototype, "click").mockImplementation(function (this: HTMLInputElement) {
      if (files === "cancel") {
        this.dispatchEvent(new Event("cancel"));
        return;
      }
      Object.defineProperty(this, "files", { value: files });
      this.dispatchEvent(new Event("change"));
    });
  }

  it("pickFile offers the extensions and returns the first file", async () => {
    answerInput([new File(["hi"], "notes.wav"), new File(["x"], "other.wav")]);
    const click = HTMLInputElement.prototype.click as unknown as { mock: { contexts: HTMLInputElement[] } };
    const picked = await pickFile("t", "Audio", ["wav", "mp3"]);
    expect(click.mock.contexts[0]!.accept).toBe(".wav,.mp3");
    expect(picked?.name).toBe("notes.wav");
    expect(new TextDecoder().decode(picked!.bytes)).toBe("hi");
    expect(document.querySelector("input")).toBeNull();
  });

  it("a dismissed picker gives null or an empty list", async () => {
    answerInput("cancel");
    await expect(pickFile("t", "Audio", ["wav"])).resolves.toBeNull();
    await expect(pickFiles("t")).resolves.toEqual([]);
  });

  it("pickFiles returns every chosen file with its size before reading it, and pickFolder nothing", async () => {
    answerInput([new File(["a"], "a.txt"), new File(["bcd"], "b.txt")]);
    const picked = await pickFiles("t");
    expect(picked.map((file) => [file.name, file.size])).toEqual([
      ["a.txt", 1],
      ["b.txt", 3],
    ]);
    expect(new TextDecoder().decode(await picked[1]!.read())).toBe("bcd");
    await expect(pickFolder("t")).resolves.toBeNull();
  });
});
