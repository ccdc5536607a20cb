// Saving and picking files. Inside the desktop window these go through the shell's dialogs and
// file access; in a plain browser they take the browser's own paths (a download link, a file input).
import { inWebView } from "@/core/bridge/host";
import { openDialog, readFile, saveDialog, writeFile } from "@/core/bridge/guest";
import { errorMessageOr } from "@/core/display/errors";

export interface PickedFile {
  name: string;
  bytes: Uint8Array;
}

/** "saved", null when the user cancelled the dialog, or the text of what went wrong. */
export async function saveFile(fileName: string, blob: Blob): Promise<string | null> {
  try {
    if (!inWebView()) {
      downloadInBrowser(fileName, blob);
      return "saved";
    }
    const path = await saveDialog({ defaultPath: fileName });
    if (path === null) return null;
    await writeFile(path, new Uint8Array(await blob.arrayBuffer()));
    return "saved";
  } catch (error) {
    return errorMessageOr(error, "could not save");
  }
}

function downloadInBrowser(fileName: string, blob: Blob) {
  const address = URL.createObjectURL(blob);
  const link = document.createElement("a");
  link.href = address;
  link.download = fileName;
  link.style.display = "none";
  document.body.appendChild(link);
  try {
    link.click();
  } finally {
    link.remove();
    // Some browsers read the address only after the click returns; give them time before it goes.
    setTimeout(() => URL.revokeObjectURL(address), 30_000);
  }
}

/** The last component of a path the dialog returned, whichever separator the platform uses. */
export function fileNameOf(path: string): string {
  const separator = path.includes("\\") ? "\\" : "/";
  return path.slice(path.lastIndexOf(separator) + 1);
}

async function readPicked(path: string): Promise<PickedFile> {
  return { name: fileNameOf(path), bytes: await readFile(path) };
}

export async function pickFile(title: string, filterName: string, extensions: string[]): Promise<PickedFile | null> {
  if (!inWebView()) {
    const files = await chooseInBrowser(extensions.map((extension) => `.${extension}`).join(","), false);
    const first = files[0];
    return first ? { name: first.name, bytes: new Uint8Array(await first.arrayBuffer()) } : null;
  }
  const chosen = await openDialog({
    title,
    multiple: false,
    directory: false,
    filters: [{ name: filterName, extensions }],
  });
  if (chosen === null || Array.isArray(chosen)) return null;
  return readPicked(chosen);
}

/**
 * A picked file, read only when asked: one that cannot be read fails alone, and one that is too
 * large can be refused by its size (known in a plain browser; null in the window) before reading.
 */
export interface FileToRead {
  name: string;
  size: number | null;
  read: () => Promise<Uint8Array>;
}

export async function pickFiles(title: string): Promise<FileToRead[]> {
  if (!inWebView()) {
    const files = await chooseInBrowser("", true);
    return files.map((file) => ({ name: file.name, size: file.size, read: async () => new Uint8Array(await file.arrayBuffer()) }));
  }
  const chosen = await openDialog({ title, multiple: true, directory: false });
  if (chosen === null) return [];
  const paths = Array.isArray(chosen) ? chosen : [chosen];
  return paths.map((path) => ({ name: fileNameOf(path), size: null, read: () => readFile(path) }));
}

export async function pickFolder(title: string): Promise<string | null> {
  if (!inWebView()) return null;
  const chosen = await openDialog({ title, directory: true, multiple: false });
  return typeof chosen === "string" ? chosen : null;
}

// A hidden file input; resolves with what was chosen, or nothing when the picker was dismissed.
function chooseInBrowser(accept: string, multiple: boolean): Promise<File[]> {
  return new Promise((resolve) => {
    const input = document.createElement("input");
    input.type = "file";
    input.multiple = multiple;
    if (accept) input.accept = accept;
    input.style.display = "none";
    const finish = (files: File[]) => {
      input.remove();
      resolve(files);
    };
    input.addEventListener("change", () => finish(Array.from(input.files ?? [])));
    input.addEventListener("cancel", () => finish([]));
    document.body.appendChild(input);
    input.click();
  });
}
