// A session's branch on GitHub: its open pull request, nothing to publish yet, or the button that
// pushes and opens (or updates) the pull request.
import { useEffect, useRef, useState } from "react";
import { GitPullRequestIcon, Loader2Icon } from "lucide-react";
import { apiGetGitHubStatus, apiPublishToGitHub } from "@/core/api/workspaces";
import { extractErrorText } from "@/core/display/errors";
import type { GitHubStatus } from "@/core/records/folders";
import type { SessionSummary } from "@/core/records/sessions";
import { Button } from "@/core/ui/button";
import { openUrl } from "@/core/ui/opener";
import { gitHubLook } from "./gitHubSummary";

export function GitHubPublishButton({
  session,
  title,
  onFailure,
}: {
  session: Pick<SessionSummary, "node" | "identifier" | "working" | "state">;
  title: string;
  onFailure: (message: string) => void;
}) {
  const [status, setStatus] = useState<GitHubStatus | null>(null);
  const [busy, setBusy] = useState(false);
  const reads = useRef(0);
  const { node, identifier, working, state } = session;

  useEffect(() => {
    if (working) return;
    // A read overtaken by a newer one is dropped.
    const read = ++reads.current;
    apiGetGitHubStatus(node, identifier).then(
      (answer) => read === reads.current && setStatus(answer),
      () => read === reads.current && setStatus(null),
    );
  }, [node, identifier, working, state]);

  if (!status) return null;
  const look = gitHubLook(status);
  if (look.kind === "pullRequest") {
    return (
      <Button variant="ghost" size="xs" title={look.url} onClick={() => void openUrl(look.url)}>
        <GitPullRequestIcon />
        {look.label}
      </Button>
    );
  }
  if (look.kind === "nothing") {
    return (
      <span className="text-xs text-text-faint" title={look.hover}>
        {look.text}
      </span>
    );
  }
  const publish = async () => {
    setBusy(true);
    reads.current += 1;
    try {
      const answer = await apiPublishToGitHub(node, identifier, title);
      setStatus(answer);
      if (answer.pullRequest !== "") await openUrl(answer.pullRequest);
    } catch (error) {
      onFailure(extractErrorText(error));
    } finally {
      setBusy(false);
    }
  };
  return (
    <Button variant="outline" size="xs" disabled={busy} title={look.hover} onClick={() => void publish()}>
      {busy ? <Loader2Icon className="animate-spin" /> : <GitPullRequestIcon />}
      {look.label}
    </Button>
  );
}
