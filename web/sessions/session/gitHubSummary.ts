// What the GitHub button of a session says about its branch.
import type { GitHubStatus } from "@/core/records/folders";

const counted = (count: number, noun: string) => `${count} ${noun}${count === 1 ? "" : "s"}`;

export type GitHubLook =
  | { kind: "pullRequest"; label: string; url: string }
  | { kind: "nothing"; text: string; hover: string }
  | { kind: "publish"; label: string; hover: string };

export function gitHubLook(status: GitHubStatus): GitHubLook {
  const open = status.pullRequest !== "" && status.pullRequestState === "OPEN";
  if (open && status.uncommitted === 0 && status.pushed) {
    const number = status.pullRequest.replace(/\/+$/, "").split("/").at(-1) ?? "";
    return { kind: "pullRequest", label: ` Pull request #${number}`, url: status.pullRequest };
  }
  if (status.commits + (status.uncommitted > 0 ? 1 : 0) === 0) {
    return { kind: "nothing", text: `${status.branch} · no changes yet`, hover: `${status.branch} from ${status.baseBranch}` };
  }
  const summary = [
    ...(status.commits > 0 ? [counted(status.commits, "commit")] : []),
    ...(status.uncommitted > 0 ? [counted(status.uncommitted, "uncommitted file")] : []),
  ].join(" and ");
  return {
    kind: "publish",
    label: open ? "Push to the pull request" : "Push and open pull request",
    hover: `${summary} on ${status.branch}, into ${status.baseBranch} of ${status.repository}`,
  };
}
