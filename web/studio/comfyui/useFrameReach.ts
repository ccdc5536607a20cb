// Whether the address in the ComfyUI frame answers. The frame itself cannot tell: its content
// belongs to another origin, and its load event fires for an error page too in some web views
// while it never comes at all in others. Outside the application's web view a request with no
// access to the answer tells at once; inside, the window's content policy refuses such requests,
// so a frame that has not loaded after a while counts as no answer. An address that does not
// answer is tried again, with a new frame each time, so that the interface shows once it is up.
import { useEffect, useRef, useState } from "react";
import { inWebView } from "@/core/bridge/host";

export type Reach = "waiting" | "answers" | "silent";

/** Whether something answers at the address: true or false, or null when this window cannot ask. */
export type ReachProbe = (address: string, signal: AbortSignal) => Promise<boolean | null>;

/** How long a frame may take to load before its address counts as silent. */
export const ANSWER_DEADLINE_MS = 6_000;
/** How long a silent address rests before it is tried again. */
export const RETRY_AFTER_MS = 3_000;

export const probeByRequest: ReachProbe = async (address, signal) => {
  if (inWebView()) return null;
  try {
    await fetch(address, { mode: "no-cors", cache: "no-store", credentials: "omit", signal });
    return true;
  } catch {
    return signal.aborted ? null : false;
  }
};

export interface FrameReach {
  reach: Reach;
  /** The frame's key: the address and the try, so that each try makes the frame afresh. */
  frameKey: string;
  /** To be called by the frame's load event. */
  frameLoaded: () => void;
}

export function useFrameReach(address: string, probe: ReachProbe = probeByRequest): FrameReach {
  const [state, setState] = useState({ address, attempt: 0, reach: "waiting" as Reach });
  // A new address starts over; a retry keeps the last verdict shown until the new one.
  const current = state.address === address ? state : { address, attempt: 0, reach: "waiting" as Reach };
  if (current !== state) setState(current);
  const { attempt } = current;
  const frameKey = `${address}#${attempt}`;
  // The frame may load before the effect below runs, so its load is kept by the frame's key.
  const loadedFrame = useRef("");
  const onLoad = useRef<() => void>(() => undefined);

  useEffect(() => {
    if (address === "") return;
    const key = `${address}#${attempt}`;
    const asking = new AbortController();
    let decided = false;
    let probeCannotTell = false;
    let retry: ReturnType<typeof setTimeout> | undefined;
    const settle = (answers: boolean) => {
      if (decided) return;
      decided = true;
      clearTimeout(deadline);
      asking.abort();
      setState((s) => (s.address === address && s.attempt === attempt ? { ...s, reach: answers ? "answers" : "silent" } : s));
      if (!answers) retry = setTimeout(() => setState((s) => (s.address === address ? { ...s, attempt: s.attempt + 1 } : s)), RETRY_AFTER_MS);
    };
    const deadline = setTimeout(() => settle(false), ANSWER_DEADLINE_MS);
    // The load event counts only where no request could ask: elsewhere it also follows an error page.
    onLoad.current = () => {
      if (probeCannotTell) settle(true);
    };
    probe(address, asking.signal).then((answers) => {
      if (answers !== null) settle(answers);
      else {
        probeCannotTell = true;
        if (loadedFrame.current === key) settle(true);
      }
    }, () => undefined);
    return () => {
      decided = true;
      asking.abort();
      clearTimeout(deadline);
      clearTimeout(retry);
      onLoad.current = () => undefined;
    };
  }, [address, attempt, probe]);

  return {
    reach: current.reach,
    frameKey,
    frameLoaded: () => {
      loadedFrame.current = frameKey;
      onLoad.current();
    },
  };
}
