// The file viewer: a file of the session's device as it is now, or a payload held in the page.
import { useEffect, useState } from "react";
import { apiGetSessionFile } from "@/core/api/sessions";
import type { BinaryAnswer } from "@/core/transport/apiClients";
import { errorMessageOr } from "@/core/display/errors";
import { Dialog, DialogContent, DialogDescription, DialogHeader, DialogTitle } from "@/core/ui/dialog";
import { Button } from "@/core/ui/button";
import { Spinner } from "@/core/ui/spinner";
import { sessionDataFromBase64 } from "@/core/streams/sessionEvents";
import { MarkdownView } from "@/core/markdown/MarkdownView";
import { binarySize } from "@/sessions/transcript";
import type { PreviewSource } from "@/sessions/view/TranscriptContext";
import { classifyContent, type ViewerContent } from "./classify";

export const VIEWER_LINE_CAP = 5000;

type Loaded = { readonly content: ViewerContent; readonly size: number; readonly url: string | null };
type ViewerState = { readonly phase: "loading" } | { readonly phase: "failed"; readonly message: string } | ({ readonly phase: "ready" } & Loaded);

const lastSegment = (path: string) => path.slice(Math.max(path.lastIndexOf("/"), path.lastIndexOf("\\")) + 1) || path;

async function loadSource(source: PreviewSource): Promise<BinaryAnswer> {
  if (source.kind === "file") return apiGetSessionFile(source.node, source.identifier, source.path);
  if (source.text !== undefined) return { bytes: new TextEncoder().encode(source.text), contentType: source.mimeType || "text/plain" };
  if (source.bytes !== undefined) return { bytes: source.bytes, contentType: source.mimeType };
  return { bytes: sessionDataFromBase64(source.base64 ?? ""), contentType: source.mimeType };
}

/**
 * An object address for what the page shows by address. A PDF is always typed as one, whatever
 * the agent claimed: a payload typed as HTML would otherwise run in the page's own origin.
 */
function objectAddress(content: ViewerContent, bytes: Uint8Array): string | null {
  if (content.kind === "pdf") return URL.createObjectURL(new Blob([bytes as BlobPart], { type: "application/pdf" }));
  if (content.kind === "image") return URL.createObjectURL(new Blob([bytes as BlobPart], { type: content.mimeType }));
  return null;
}

function useViewerContent(source: PreviewSource, name: string): ViewerState {
  const [state, setState] = useState<ViewerState>({ phase: "loading" });
  useEffect(() => {
    let current = true;
    let url: string | null = null;
    setState({ phase: "loading" });
    loadSource(source).then(
      (answer) => {
        // A load that finishes after the dialog closed or moved on is dropped.
        if (!current) return;
        const content = classifyContent(name, answer.contentType, answer.bytes);
        url = objectAddress(content, answer.bytes);
        setState({ phase: "ready", content, size: answer.bytes.length, url });
      },
      (error: unknown) => {
        if (current) setState({ phase: "failed", message: errorMessageOr(error, "could not open the file") });
      },
    );
    return () => {
      current = false;
      if (url !== null) URL.revokeObjectURL(url);
    };
  }, [source, name]);
  return state;
}

function TextLines({ text }: { text: string }) {
  const [all, setAll] = useState(false);
  const lines = text.split("\n");
  const shown = all ? lines : lines.slice(0, VIEWER_LINE_CAP);
  return (
    <div className="font-mono text-xs">
      {shown.map((line, index) => (
        <div key={index} className="flex">
          <span className="w-12 shrink-0 pr-2 text-right text-text-faint select-none">{index + 1}</span>
          <span className="whitespace-pre">{line}</span>
        </div>
      ))}
      {!all && lines.length > VIEWER_LINE_CAP && (
        <Button type="button" variant="reveal" size="text" className="px-2 py-1" onClick={() => setAll(true)}>
          {`Show all ${lines.length} lines`}
        </Button>
      )}
    </div>
  );
}

function Body({ state, title }: { state: ViewerState; title: string }) {
  if (state.phase === "loading") {
    return (
      <div className="flex items-center gap-1.5 text-sm text-text-faint">
        <Spinner /> Opening…
      </div>
    );
  }
  if (state.phase === "failed") return <div className="text-sm text-red">{state.message}</div>;
  const { content, url } = state;
  switch (content.kind) {
    case "image":
      return <img alt={title} src={url ?? undefined} className="mx-auto max-h-full max-w-full object-contain" />;
    case "pdf":
      return <iframe title={title} src={url ?? undefined} className="h-full w-full rounded-md border border-border bg-white" />;
    case "markdown":
      return <MarkdownView text={content.text} />;
    case "text":
      return <TextLines text={content.text} />;
    case "binary":
      return <div className="text-sm text-text-muted">{`A binary file (${content.contentType || "unknown type"}) — nothing to show here.`}</div>;
  }
}

export function FileViewer({ source, onClose }: { source: PreviewSource; onClose: () => void }) {
  const name = source.kind === "file" ? source.path : source.name;
  const title = lastSegment(name);
  const state = useViewerContent(source, name);
  const origin = source.kind === "file" ? `${source.path} · as it is now on ${source.node === "local" ? "this device" : source.node}` : "Attached to the message";
  return (
    <Dialog open onOpenChange={(open) => !open && onClose()}>
      <DialogContent className="flex h-[82vh] w-[92vw] max-w-[64rem] flex-col sm:max-w-[64rem]">
        <DialogHeader>
          <DialogTitle>{title}</DialogTitle>
          <DialogDescription>{state.phase === "ready" ? `${origin} · ${binarySize(state.size)}` : origin}</DialogDescription>
        </DialogHeader>
        <div className="min-h-0 flex-1 overflow-auto">
          <Body state={state} title={title} />
        </div>
      </DialogContent>
    </Dialog>
  );
}
