// The non-text blocks of a message or tool call: images, audio, links and embedded files.
import { useState } from "react";
import { FileText, FileBox, Image as ImageIcon, Link as LinkIcon, Music } from "lucide-react";
import { errorMessageOr } from "@/core/display/errors";
import { bytesToBase64 } from "@/core/host/base64";
import { openUrl } from "@/core/host/opener";
import { cn } from "@/core/ui/cn";
import { binarySize, isBlobReference, uriLocalPath, uriName, type BlobReference, type ContentBlock } from "@/sessions/transcript";
import { fetchBlobBytes, fetchBlobText } from "@/sessions/blobs/blobCache";
import { useTranscriptContext } from "@/sessions/view/TranscriptContext";

const chipClass = "inline-flex max-w-64 items-center gap-1.5 rounded-md border border-border bg-surface-raised px-2 py-1 text-xs disabled:opacity-60";

type ImageBlock = Extract<ContentBlock, { type: "image" }>;
type ResourceBlock = Extract<ContentBlock, { type: "resource" }>;
type LinkBlock = Extract<ContentBlock, { type: "resource_link" }>;

function ImageChip({ block }: { block: ImageBlock }) {
  const { node, identifier, abilities, preview } = useTranscriptContext();
  const [loaded, setLoaded] = useState<{ bytes: Uint8Array; type: string; url: string } | null>(null);
  const [failure, setFailure] = useState<string | null>(null);
  const name = block.uri ? uriName(block.uri) : "Image";
  const type = block.mimeType || "image/png";
  if (typeof block.data === "string" && block.data !== "") {
    const base64 = block.data;
    return (
      <button type="button" title="Open the image" onClick={() => preview({ kind: "inline", name, mimeType: type, base64 })}>
        <img alt={name} src={`data:${type};base64,${base64}`} className="size-16 rounded-md border border-border object-cover" />
      </button>
    );
  }
  if (isBlobReference(block.data)) {
    const blob: BlobReference = block.data;
    if (loaded !== null) {
      return (
        <button type="button" title="Open the image" onClick={() => preview({ kind: "inline", name, mimeType: loaded.type, bytes: loaded.bytes })}>
          <img alt={name} src={loaded.url} className="size-16 rounded-md border border-border object-cover" />
        </button>
      );
    }
    const show = async () => {
      setFailure(null);
      try {
        const answer = await fetchBlobBytes(node, identifier, blob.tesselynBlob);
        const answerType = answer.contentType.split(";")[0]!.trim();
        const shownType = answerType.startsWith("image/") ? answerType : type;
        // A data address: the tile lives as long as the transcript, with nothing to release.
        const url = `data:${shownType};base64,${bytesToBase64(answer.bytes)}`;
        setLoaded({ bytes: answer.bytes, type: shownType, url });
      } catch (error) {
        setFailure(errorMessageOr(error, "could not load the image"));
      }
    };
    return (
      <button
        type="button"
        disabled={!abilities.hasHistory}
        title={failure ?? "Show the image"}
        onClick={() => void show()}
        className="flex size-16 flex-col items-center justify-center gap-1 rounded-md border border-border bg-surface-raised text-[10px] text-text-faint disabled:opacity-60"
      >
        <ImageIcon className="size-4" />
        {failure !== null ? "failed" : binarySize(blob.bytes)}
      </button>
    );
  }
  return (
    <span className={chipClass}>
      <ImageIcon className="size-3.5" />
      {name}
    </span>
  );
}

function LinkChip({ block }: { block: LinkBlock }) {
  const { abilities, openFile } = useTranscriptContext();
  const label = block.title || block.name || uriName(block.uri);
  const detail = block.size !== null ? binarySize(block.size) : block.mimeType;
  const local = uriLocalPath(block.uri);
  const web = /^https?:/i.test(block.uri);
  const action = local !== null ? (abilities.canReadFiles ? () => openFile(local) : null) : web ? () => void openUrl(block.uri) : null;
  return (
    <button type="button" className={chipClass} title={block.uri} disabled={action === null} onClick={action ?? undefined}>
      <LinkIcon className="size-3.5 shrink-0" />
      <span className="truncate">{label}</span>
      {detail && <span className="text-text-faint">{detail}</span>}
    </button>
  );
}

export function resourceSize(block: ResourceBlock): number {
  const content = block.text ?? block.blob;
  if (content === null) return 0;
  if (isBlobReference(content)) return content.bytes;
  return block.text !== null ? content.length : Math.floor((content.length * 3) / 4);
}

function ResourceChip({ block }: { block: ResourceBlock }) {
  const { node, identifier, abilities, preview } = useTranscriptContext();
  const [error, setError] = useState<string | null>(null);
  const name = uriName(block.uri);
  const content = block.text ?? block.blob;
  const enabled = content !== null && (!isBlobReference(content) || abilities.hasHistory);
  async function open() {
    setError(null);
    try {
      if (block.text !== null) {
        preview({ kind: "inline", name, mimeType: block.mimeType, text: await fetchBlobText(node, identifier, block.text) });
      } else if (isBlobReference(block.blob)) {
        const answer = await fetchBlobBytes(node, identifier, block.blob.tesselynBlob);
        preview({ kind: "inline", name, mimeType: block.mimeType || answer.contentType, bytes: answer.bytes });
      } else if (block.blob !== null) {
        preview({ kind: "inline", name, mimeType: block.mimeType, base64: block.blob });
      }
    } catch (failure) {
      setError(errorMessageOr(failure, "could not open the file"));
    }
  }
  const Icon = block.text !== null ? FileText : FileBox;
  return (
    <span className="inline-flex items-center gap-1">
      <button type="button" className={chipClass} disabled={!enabled} title={block.uri} onClick={() => void open()}>
        <Icon className="size-3.5 shrink-0" />
        <span className="truncate">{name}</span>
        <span className="text-text-faint">{binarySize(resourceSize(block))}</span>
      </button>
      {error !== null && <span className="text-xs text-red">{error}</span>}
    </span>
  );
}

function Chip({ block }: { block: ContentBlock }) {
  switch (block.type) {
    case "image":
      return <ImageChip block={block} />;
    case "audio":
      return (
        <span className={chipClass}>
          <Music className="size-3.5" />
          Audio <span className="text-text-faint">{block.mimeType}</span>
        </span>
      );
    case "resource_link":
      return <LinkChip block={block} />;
    case "resource":
      return <ResourceChip block={block} />;
    case "text":
      return null;
  }
}

/** Every block but text; right-aligned under the user's own messages. */
export function AttachmentChips({ blocks, alignEnd = false }: { blocks: readonly ContentBlock[]; alignEnd?: boolean }) {
  const shown = blocks.filter((block) => block.type !== "text");
  if (shown.length === 0) return null;
  return (
    <div className={cn("flex flex-wrap gap-1.5", alignEnd && "justify-end")}>
      {shown.map((block, index) => (
        <Chip key={index} block={block} />
      ))}
    </div>
  );
}
