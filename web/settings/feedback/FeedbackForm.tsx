// A problem or a wish in a sentence or two, sent through the daemon; it says whether it went out
// now or waits on this device.
import { useState } from "react";
import { apiReportProblem, apiSendFeedback } from "@/core/api/reporting";
import { Button } from "@/core/ui/button";
import { TitledSectionCard } from "@/core/ui/titled-section-card";
import { useAppVersion } from "@/core/host/appVersion";
import { cn } from "@/core/ui/cn";
import { Textarea } from "@/core/ui/textarea";
import { canSend, detailsLimit, detailsOver, editedDetails, outcomeLine, overLimitLine, TITLE_LIMIT, type FeedbackKind } from "./feedbackForm";

const kinds: readonly { kind: FeedbackKind; label: string }[] = [
  { kind: "report", label: "Something is wrong" },
  { kind: "feature", label: "Something is missing" },
];

export function FeedbackForm() {
  const version = useAppVersion();
  const [kind, setKind] = useState<FeedbackKind>("report");
  const [details, setDetails] = useState("");
  const [title, setTitle] = useState("");
  const [sending, setSending] = useState(false);
  const [result, setResult] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);
  const report = kind === "report";

  const send = async () => {
    if (sending || !canSend(kind, title, details)) return;
    setSending(true);
    setResult(null);
    setError(null);
    const sentTitle = title;
    const sentDetails = details;
    try {
      const outcome = report
        ? await apiReportProblem("report", sentDetails.trim(), version)
        : await apiSendFeedback(sentTitle.trim(), sentDetails.trim(), version);
      // What was typed during the send is kept: only a field still holding what went out empties.
      setTitle((now) => (now === sentTitle ? "" : now));
      setDetails((now) => (now === sentDetails ? "" : now));
      setResult(outcomeLine(outcome));
    } catch (failure) {
      setError(failure instanceof Error ? failure.message : String(failure));
    } finally {
      setSending(false);
    }
  };

  return (
    <div className="flex max-w-[48rem] flex-col gap-3">
      <TitledSectionCard
        title={report ? "Report a problem" : "Suggest a feature"}
        subtitle="One sentence is enough. It goes to Tesselyn's developers with this computer's Tesselyn version and system — paths, addresses and names are taken out first."
      >
        <div className="no-select mb-2 flex gap-1" role="tablist">
          {kinds.map((entry) => (
            <button
              key={entry.kind}
              type="button"
              role="tab"
              aria-selected={entry.kind === kind}
              onClick={() => setKind(entry.kind)}
              className={cn("rounded px-2 py-[3px] text-xs", entry.kind === kind ? "bg-surface-raised text-text" : "text-text-faint")}
            >
              {entry.label}
            </button>
          ))}
        </div>
        {!report && (
          <input
            aria-label="What you would like"
            placeholder="What would you like Tesselyn to do?"
            maxLength={TITLE_LIMIT}
            value={title}
            onChange={(event) => setTitle(event.target.value)}
            className="mb-2 h-9 w-full rounded-md border border-border bg-transparent px-3 text-[13px]"
          />
        )}
        <Textarea
          aria-label={report ? "What went wrong" : "More about it"}
          placeholder={report ? "What were you doing, and what happened instead?" : "What were you trying to do? (optional)"}
          maxLength={detailsLimit(kind)}
          value={details}
          onChange={(event) => setDetails(editedDetails(kind, details, event.target.value))}
          className="min-h-20 resize-y"
        />
        {detailsOver(kind, details) > 0 && <div className="text-xs text-red">{overLimitLine(kind, details)}</div>}
        <div className="mt-2 flex items-center gap-3">
          <Button type="button" variant="main" size="form" disabled={sending || !canSend(kind, title, details)} onClick={() => void send()}>
            {sending ? "Sending…" : "Send"}
          </Button>
          {result && <span className="text-xs text-text-muted">{result}</span>}
        </div>
      </TitledSectionCard>
      {error && <div className="text-[13px] text-red">{error}</div>}
    </div>
  );
}
