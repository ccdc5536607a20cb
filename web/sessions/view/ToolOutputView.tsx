// What a command printed: cleaned of terminal control sequences, following the end while it runs.
import { useLayoutEffect, useRef, useState } from "react";
import { errorMessageOr } from "@/core/display/errors";
import { Button } from "@/core/ui/button";
import { Spinner } from "@/core/ui/spinner";
import { binarySize, cleanTerminalText, type ToolTerminal } from "@/sessions/transcript";
import { fetchBlobText } from "@/sessions/blobs/blobCache";
import { useTranscriptContext } from "./TranscriptContext";

export function ToolOutputView({ output, terminal, running }: { output: string; terminal: ToolTerminal | null; running: boolean }) {
  const { node, identifier, abilities } = useTranscriptContext();
  const [whole, setWhole] = useState<string | null>(null);
  const [loading, setLoading] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const block = useRef<HTMLPreElement>(null);
  const text = cleanTerminalText(whole ?? output);

  useLayoutEffect(() => {
    if (running && block.current) block.current.scrollTop = block.current.scrollHeight;
  }, [text, running]);

  const blob = terminal?.outputBlob ?? null;
  async function loadAll() {
    if (blob === null) return;
    setLoading(true);
    setError(null);
    try {
      setWhole(await fetchBlobText(node, identifier, blob));
    } catch (failure) {
      setError(errorMessageOr(failure, "could not load the output"));
    } finally {
      setLoading(false);
    }
  }

  const exitLine =
    terminal?.exited === true
      ? terminal.signal !== ""
        ? { text: `killed by ${terminal.signal}`, failed: true }
        : { text: `exit ${terminal.exitCode ?? "?"}`, failed: terminal.exitCode !== 0 }
      : null;
  return (
    <div className="text-xs">
      {terminal?.truncated === true && whole === null && (
        <div className="flex items-center gap-2 px-2 py-1 text-text-faint">
          Earlier output not shown.
          {blob !== null && abilities.hasHistory && (
            <Button type="button" variant="reveal" size="text" className="gap-1" disabled={loading} onClick={() => void loadAll()}>
              {loading && <Spinner />}
              {`Show all ${binarySize(blob.bytes)}`}
            </Button>
          )}
          {error !== null && <span className="text-red">{error}</span>}
        </div>
      )}
      <pre ref={block} className="max-h-72 overflow-auto rounded-md bg-surface-raised px-2 py-1 font-mono whitespace-pre-wrap">
        {text !== "" ? text : running ? "Waiting for output…" : "No output."}
        {exitLine !== null && <div className={exitLine.failed ? "text-red" : "text-text-faint"}>{exitLine.text}</div>}
      </pre>
    </div>
  );
}
