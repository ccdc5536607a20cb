// Blobs and files of sessions. A test stores a payload with the content type it wants; anything
// it did not store answers as before: a blob with its name (and one invalid UTF-8 byte, which
// text readers must tolerate), a file of the session's folder with a line naming it.
import type { Standin } from "../server";
import type { RouteContext, RouteTable } from "../route";
import { json } from "../route";
import { sendBytes } from "./devices";
import { withSession } from "./sessions";

export interface StoredContent {
  bytes: Uint8Array;
  contentType: string;
}

const stores = new WeakMap<Standin, Map<string, StoredContent>>();
const storeOf = (daemon: Standin) => {
  let store = stores.get(daemon);
  if (!store) {
    store = new Map();
    stores.set(daemon, store);
  }
  return store;
};

const blobKey = (node: string, id: string, blob: string) => `blob\u0000${node}\u0000${id}\u0000${blob}`;
const fileKey = (node: string, id: string, path: string) => `file\u0000${node}\u0000${id}\u0000${path}`;
const asBytes = (content: string | Uint8Array) => (typeof content === "string" ? new TextEncoder().encode(content) : content);

/** Stores a blob of a session (node as the page names it, "local" included). */
export function putBlob(daemon: Standin, node: string, id: string, blob: string, content: string | Uint8Array, contentType: string): void {
  storeOf(daemon).set(blobKey(node, id, blob), { bytes: asBytes(content), contentType });
}

/** Stores a file of a session's device as the file request answers it. */
export function putFile(daemon: Standin, node: string, id: string, path: string, content: string | Uint8Array, contentType: string): void {
  storeOf(daemon).set(fileKey(node, id, path), { bytes: asBytes(content), contentType });
}

function stored(context: RouteContext, key: string): boolean {
  const content = storeOf(context.daemon).get(key);
  if (!content) return false;
  sendBytes(context, content.bytes, content.contentType);
  return true;
}

export const sessionContentRoutes: RouteTable = [
  {
    method: "GET",
    path: "/api/sessions/:node/:id/blobs/:blob",
    handle: (context) => {
      const { node, id, blob } = context.params as { node: string; id: string; blob: string };
      if (stored(context, blobKey(node, id, blob))) return;
      return withSession(context, () => {
        sendBytes(context, new Uint8Array([...new TextEncoder().encode(`blob ${blob}`), 0xff]), "text/plain");
      });
    },
  },
  {
    method: "GET",
    path: "/api/sessions/:node/:id/file",
    handle: (context) => {
      const { node, id } = context.params as { node: string; id: string };
      const path = context.query.get("path") ?? "";
      if (stored(context, fileKey(node, id, path))) return;
      return withSession(context, (session) => {
        if (!path.startsWith(`${session.workspace}/`)) return json({ error: "outside the session's folder" }, 403);
        sendBytes(context, new TextEncoder().encode(`contents of ${path}`), "text/plain; charset=utf-8");
      });
    },
  },
];
