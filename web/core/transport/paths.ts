// Values placed in request paths and queries are always encoded as one URI component.

/** A runtime's model name may contain "/": each piece is encoded, the slashes are kept. */
export function encodeModelPath(model: string): string {
  return model.split("/").map(encodeURIComponent).join("/");
}

/** The same operation on another device: "/api/..." becomes "/api/nodes/{node}/...". */
export function nodeRoutedPath(node: string, path: string): string {
  if (node === "") return path;
  const rest = path.startsWith("/api") ? path.slice("/api".length) : path;
  return `/api/nodes/${encodeURIComponent(node)}${rest}`;
}
