// A message whose full text may stay on the daemon: the beginning at once, the rest on request.
import { useState } from "react";
import { errorMessageOr } from "@/core/display/errors";
import { Button } from "@/core/ui/button";
import { Spinner } from "@/core/ui/spinner";
import { MarkdownView } from "@/core/markdown/MarkdownView";
import { binarySize, isBlobReference, type BlobReference, type ContentBlock } from "@/sessions/transcript";
import { fetchBlobText } from "@/sessions/blobs/blobCache";
import { useTranscriptContext } from "@/sessions/view/TranscriptContext";

function heldBack(blocks: readonly ContentBlock[]): BlobReference | null {
  for (const block of blocks) if (block.type === "text" && isBlobReference(block.text)) return block.text;
  return null;
}

export function LongMessage({ text, blocks, markdown }: { text: string; blocks: readonly ContentBlock[]; markdown: boolean }) {
  const { node, identifier, abilities } = useTranscriptContext();
  const [whole, setWhole] = useState<string | null>(null);
  const [loading, setLoading] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const reference = heldBack(blocks);
  const shown = whole ?? text;

  async function load(blob: BlobReference) {
    setLoading(true);
    setError(null);
    try {
      setWhole(await fetchBlobText(node, identifier, blob));
    } catch (failure) {
      setError(errorMessageOr(failure, "could not load the message"));
    } finally {
      setLoading(false);
    }
  }

  return (
    <div className="min-w-0">
      {markdown ? <MarkdownView text={shown} /> : <div className="whitespace-pre-wrap break-words">{shown}</div>}
      {reference !== null && whole === null && (
        <div className="flex flex-wrap items-center gap-2 text-xs">
          <span>…</span>
          {abilities.hasHistory && (
            <Button type="button" variant="reveal" size="text" className="gap-1" disabled={loading} onClick={() => void load(reference)}>
              {loading && <Spinner />}
              {`Show the whole message (${binarySize(reference.bytes)})`}
            </Button>
          )}
          {error !== null && <span className="text-red">{error}</span>}
        </div>
      )}
    </div>
  );
}
