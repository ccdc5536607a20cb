// The page's one outbox, delivering to the local daemon, and the call every part of the page
// uses to report a failure.
import { apiSendScreenProblem } from "@/core/api/reporting";
import { pageStorage } from "@/core/store/storage";
import { readAppVersion } from "@/core/host/appVersion";
import { createProblemOutbox, type ProblemOutbox } from "./problemOutbox";

let outbox: ProblemOutbox | null = null;

export function pageOutbox(): ProblemOutbox {
  outbox ??= createProblemOutbox({ storage: pageStorage(), send: apiSendScreenProblem, now: Date.now });
  return outbox;
}

export function reportProblem(text: string, location: string): void {
  void readAppVersion().then((version) => pageOutbox().report(text, location, version));
}
