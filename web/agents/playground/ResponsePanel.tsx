import { memo, useLayoutEffect, useState } from "react";
import { Loader2Icon } from "lucide-react";
import { Button } from "@/core/ui/button";
import { cn } from "@/core/ui/cn";
import { bodyShown, timingText, type GatewayAnswer } from "./answer";
import { growingTextPieces } from "./textPieces";

export type AnswerView = "text" | "body" | "headers";

/**
 * A long text as blocks that stay as they are while it grows (see textPieces). A block out of
 * view is neither laid out nor painted again; once drawn it keeps its measured height.
 */
function GrowingText({ text }: { text: string }) {
  const [cut] = useState(growingTextPieces);
  return cut(text).map((piece, index) => (
    <div key={index} className="[contain-intrinsic-size:auto_20rem] [content-visibility:auto]">
      {piece}
    </div>
  ));
}

function StreamedText({ answer }: { answer: GatewayAnswer }) {
  const empty = answer.text === "" && answer.state !== "running" && answer.thinking === "";
  return (
    <>
      {answer.thinking !== "" && (
        <div data-testid="thinking" className="mb-2 border-l-2 pl-2 text-text-faint">
          <GrowingText text={answer.thinking} />
        </div>
      )}
      {empty ? "(no text in these events)" : <GrowingText text={answer.text} />}
    </>
  );
}

// The right column: the answer's status and timing, and its text, raw body or headers.
export const ResponsePanel = memo(function ResponsePanel({
  answer,
  view,
  onView,
  onDrawn,
}: {
  answer: GatewayAnswer | null;
  view: AnswerView;
  onView: (view: AnswerView) => void;
  /** Called once an answer has been drawn, with the time spent waiting for the frame. */
  onDrawn: (waited: number) => void;
}) {
  useLayoutEffect(() => {
    // Once the next frame is painted. The time from the change to the commit and from the frame's
    // start to the paint counts as drawing; the wait for the frame between them does not.
    const committed = performance.now();
    let timer: ReturnType<typeof setTimeout> | undefined;
    const frame = requestAnimationFrame(() => {
      const waited = performance.now() - committed;
      timer = setTimeout(() => onDrawn(waited), 0);
    });
    return () => {
      cancelAnimationFrame(frame);
      clearTimeout(timer);
    };
  }, [answer, view, onDrawn]);
  const views: { value: AnswerView; label: string }[] = answer?.streamed
    ? [
        { value: "text", label: "Text" },
        { value: "body", label: "Events" },
        { value: "headers", label: "Headers" },
      ]
    : [
        { value: "body", label: "Body" },
        { value: "headers", label: "Headers" },
      ];
  return (
    <div className="flex min-w-0 flex-col gap-3">
      <div className="flex flex-wrap items-baseline gap-2">
        <h2 className="text-[15px] font-semibold">Response</h2>
        {answer && answer.status !== null && (
          <span
            data-testid="answer-status"
            className={cn("font-mono text-xs", answer.status < 400 ? "text-online" : "text-red")}
          >
            {answer.status} {answer.statusText}
          </span>
        )}
        {answer && <span className="text-xs text-text-faint">{timingText(answer)}</span>}
      </div>
      {answer === null ? (
        <div className="rounded-md border border-dashed p-6 text-center text-[13px] text-text-muted">
          Send the request to see what comes back.
        </div>
      ) : (
        <>
          <div className="flex gap-1" role="group" aria-label="View">
            {views.map((entry) => (
              <Button
                key={entry.value}
                type="button"
                variant="toggle"
                size="segment"
                className="aria-pressed:font-medium"
                aria-pressed={view === entry.value}
                onClick={() => onView(entry.value)}
              >
                {entry.label}
              </Button>
            ))}
          </div>
          {answer.error && <p className="text-xs text-red">{answer.error}</p>}
          <pre
            data-testid="answer-view"
            className="max-h-[60vh] min-h-24 overflow-auto rounded-md border bg-muted p-3 font-mono text-xs break-words whitespace-pre-wrap"
          >
            {view === "headers" &&
              answer.headers.map((header) => `${header.name}: ${header.value}`).join("\n")}
            {view === "text" && answer.streamed && <StreamedText answer={answer} />}
            {(view === "body" || (view === "text" && !answer.streamed)) && <GrowingText text={bodyShown(answer)} />}
          </pre>
          {/* The spinner's place stays when it goes, so the end of an answer moves nothing on the page. */}
          <span className="block size-4">
            {answer.state === "running" && <Loader2Icon aria-label="Receiving" className="size-4 animate-spin" />}
          </span>
        </>
      )}
    </div>
  );
});
