// Small text helpers of the session views: workspace-relative paths, sizes and file names.

/** The path inside the workspace ("." for the workspace itself), else the path unchanged. */
export function relativeToWorkspace(path: string, workspace: string): string {
  const root = workspace.replace(/[/\\]+$/, "");
  if (path === "" || root === "") return path;
  for (const candidate of [path, `/${path}`]) {
    if (candidate === root) return ".";
    if (candidate.startsWith(`${root}/`)) return candidate.slice(root.length + 1);
  }
  return path;
}

export function binarySize(bytes: number): string {
  if (bytes < 1024) return `${bytes} B`;
  if (bytes < 1_048_576) return `${(bytes / 1024).toFixed(bytes < 10_240 ? 1 : 0)} KB`;
  return `${(bytes / 1_048_576).toFixed(1)} MB`;
}

function decoded(text: string): string {
  try {
    return decodeURIComponent(text);
  } catch {
    return text;
  }
}

/** The last segment of an address or path, without query or fragment; the whole text when that is empty. */
export function uriName(uri: string): string {
  const bare = uri.replace(/[?#].*$/s, "");
  const name = decoded(bare.slice(Math.max(bare.lastIndexOf("/"), bare.lastIndexOf("\\")) + 1));
  return name === "" ? uri : name;
}

const scheme = /^[A-Za-z][A-Za-z0-9+.-]*:/;

/** The local path a file address names; null for an address of any other scheme. */
export function uriLocalPath(uri: string): string | null {
  if (uri.startsWith("file://")) {
    try {
      return decodeURIComponent(new URL(uri).pathname);
    } catch {
      return uri.slice("file://".length);
    }
  }
  return scheme.test(uri) ? null : uri;
}
