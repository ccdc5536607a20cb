// Sends one playground request through the daemon transport and follows its answer. The shown
// answer is brought up to date while the body arrives, paced by redrawPace; text that arrives
// between two redraws is shown by a redraw at the end of the wait, not left hidden until the next
// piece. Only the text that arrived since the last redraw is read for events.
import { useCallback, useEffect, useRef, useState } from "react";
import { authorizedFetch } from "@/core/transport/authorizedFetch";
import { daemonBaseUrl } from "@/core/transport/daemon";
import { noAnswerText, runningAnswer, type GatewayAnswer } from "./answer";
import { endpointHeaders, type PlaygroundEndpoint } from "./endpoints";
import { createStreamTextExtractor } from "./extractStreamText";
import { nextRedrawAt, REDRAW_MS } from "./redrawPace";

export interface GatewayCall {
  answer: GatewayAnswer | null;
  send: (endpoint: PlaygroundEndpoint, body: string) => void;
  stop: () => void;
  /**
   * The answer's view calls this once the answer it was given has been drawn, with the time in
   * that span that went to waiting for the frame rather than to drawing.
   */
  drawn: (waited: number) => void;
}

export function useGatewayCall(onHead: (streamed: boolean) => void): GatewayCall {
  const [answer, setAnswer] = useState<GatewayAnswer | null>(null);
  const running = useRef<AbortController | null>(null);
  const stoppedByUser = useRef(false);
  // When the redraw not yet drawn was asked for (null when none is waiting), and when the next may be.
  const pace = useRef<{ askedAt: number | null; nextAt: number }>({ askedAt: null, nextAt: 0 });
  const headListener = useRef(onHead);
  headListener.current = onHead;

  // Leaving the screen ends a request still running.
  useEffect(() => () => running.current?.abort(), []);

  const send = useCallback((endpoint: PlaygroundEndpoint, body: string) => {
    if (running.current) return;
    const controller = new AbortController();
    running.current = controller;
    stoppedByUser.current = false;
    const started = performance.now();
    const elapsed = () => performance.now() - started;
    let current: GatewayAnswer = runningAnswer();
    setAnswer(current);
    const show = (change: Partial<GatewayAnswer>) => {
      current = { ...current, ...change };
      setAnswer(current);
    };

    const chunks: string[] = [];
    let bytes = 0;
    pace.current = { askedAt: null, nextAt: 0 };
    const extractor = createStreamTextExtractor();
    const catchUp = (final: boolean) => {
      const fresh = chunks.join("");
      chunks.length = 0;
      let found = null;
      if (current.streamed) {
        found = extractor.push(fresh);
        if (final) found = extractor.finish();
      }
      return { body: current.body + fresh, bytes, ...(found ?? {}) };
    };

    // A redraw now, or one at the end of the wait when the last came too recently. The wait is
    // looked at again when the timer fires, since a drawing that took long may have widened it.
    let trailing: ReturnType<typeof setTimeout> | null = null;
    const redraw = () => {
      trailing = null;
      if (chunks.length === 0 || running.current !== controller) return;
      const now = performance.now();
      if (now < pace.current.nextAt) {
        trailing = setTimeout(redraw, pace.current.nextAt - now);
        return;
      }
      pace.current = { askedAt: now, nextAt: now + REDRAW_MS };
      show(catchUp(false));
    };
    const settle = () => {
      if (trailing !== null) clearTimeout(trailing);
      trailing = null;
    };

    const run = async () => {
      try {
        const headers = Object.fromEntries(endpointHeaders(endpoint).map((h) => [h.name, h.value]));
        const response = await authorizedFetch(daemonBaseUrl + endpoint.path, {
          method: endpoint.method,
          headers,
          ...(endpoint.method === "POST" ? { body } : {}),
          signal: controller.signal,
        });
        const streamed = (response.headers.get("content-type") ?? "").includes("text/event-stream");
        const responseHeaders: { name: string; value: string }[] = [];
        response.headers.forEach((value, name) => responseHeaders.push({ name, value }));
        show({ status: response.status, statusText: response.statusText, headers: responseHeaders, streamed });
        headListener.current(streamed);
        const decoder = new TextDecoder();
        const reader = response.body?.getReader();
        while (reader) {
          const { done, value } = await reader.read();
          if (done) break;
          if (current.firstByteMilliseconds === null) show({ firstByteMilliseconds: elapsed() });
          bytes += value.byteLength;
          chunks.push(decoder.decode(value, { stream: true }));
          if (trailing === null) redraw();
        }
        settle();
        chunks.push(decoder.decode());
        show({ ...catchUp(true), state: "done", totalMilliseconds: elapsed() });
      } catch (error) {
        settle();
        const arrived = catchUp(true);
        if (stoppedByUser.current) show({ ...arrived, state: "stopped", totalMilliseconds: elapsed() });
        else {
          const message = error instanceof Error ? error.message : "";
          show({ ...arrived, state: "failed", error: noAnswerText(message), totalMilliseconds: elapsed() });
        }
      } finally {
        if (running.current === controller) running.current = null;
      }
    };
    void run();
  }, []);

  const stop = useCallback(() => {
    if (!running.current) return;
    stoppedByUser.current = true;
    running.current.abort();
  }, []);

  // Other renders (the head, a change of view) are not redraws of the text and are not counted.
  const drawn = useCallback((waited: number) => {
    const { askedAt, nextAt } = pace.current;
    if (askedAt === null) return;
    const cost = Math.max(0, performance.now() - askedAt - waited);
    pace.current = { askedAt: null, nextAt: Math.max(nextAt, nextRedrawAt(askedAt, cost)) };
  }, []);

  return { answer, send, stop, drawn };
}
