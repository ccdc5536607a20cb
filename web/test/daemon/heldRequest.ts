// A request the stand-in holds until the test lets it go: the test acts while the request is on
// its way, knowing it has reached the daemon, and decides when the answer comes.
import { until } from "@/test/store/storeTesting";
import type { Standin } from "./server";

export function holdRequest(daemon: Standin, method: string, path: string) {
  const count = () => daemon.log.filter((r) => r.method === method && r.path === path).length;
  const before = count();
  let release!: () => void;
  const held = new Promise<void>((resolve) => (release = resolve));
  daemon.script({ method, path, times: 1, reply: { until: held } });
  return {
    /** Settles once the request has reached the stand-in. */
    arrived: () => until(() => count() > before, `${method} ${path} to reach the stand-in`),
    /** Lets the stand-in answer it as usual. */
    release,
  };
}
