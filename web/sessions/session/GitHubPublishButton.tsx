// A session's branch on GitHub: its open pull request, nothing to publish yet, or the button that
// pushes and opens (or updates) the pull request.
import { useEffect, useRef, useState } from "react";
import { GitPullRequestIcon, Loader2Icon } from "lucide-react";
import { apiGetGitHubStatus, apiPublishToGitHub } from "@/core/api/workspaces";
import { extractErrorText } from "@/core/display/errors";
import type { GitHubStatus } from "@/core/records/folders";
import type { SessionSummary } from "@/core/records/sessions";
import { Button } from "@/core/ui/button";
import { useOneAtATime } from "@/core/ui/one-at-a-time";
import { openUrl } from "@/core/host/opener";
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
  const { node, identifier, working, state } = session;
  // The status is held with the session it describes, so that another session never shows (or
  // publishes under) this one's summary.
  const sessionKey = `${node}/${identifier}`;
  const [read, setRead] = useState<{ sessionKey: string; status: GitHubStatus | null } | null>(null);
  const publishing = useOneAtATime();
  const reads = useRef(0);

  useEffect(() => {
    if (working) return;
    // A read overtaken by a newer one is dropped.
    const ticket = ++reads.current;
    apiGetGitHubStatus(node, identifier).then(
      (answer) => ticket === reads.current && setRead({ sessionKey, status: answer }),
      () => ticket === reads.current && setRead({ sessionKey, status: null }),
    );
  }, [node, identifier, working, state, sessionKey]);

  const status = read?.sessionKey === sessionKey ? read.status : null;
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
  const publish = () =>
    publishing.run(async () => {
      reads.current += 1;
      try {
        const answer = await apiPublishToGitHub(node, identifier, title);
        setRead({ sessionKey, status: answer });
        if (answer.pullRequest !== "") await openUrl(answer.pullRequest);
      } catch (error) {
        onFailure(extractErrorText(error));
      }
    });
  return (
    <Button variant="outline" size="xs" disabled={publishing.busy} title={look.hover} onClick={() => void publish()}>
      {publishing.busy ? <Loader2Icon className="animate-spin" /> : <GitPullRequestIcon />}
      {look.label}
    </Button>
  );
}
