// Desktop notifications about sessions the user is not looking at: an agent that waits for them,
// a step the user asked for that has finished, a session they care about that failed. Focusing
// the window soon after a notification opens its session.
import { sendDesktopNotification, windowIsAttended } from "@/core/display/notifications";
import { agentDisplayName } from "@/core/display/vocabulary";
import {
  sessionKey,
  sessionNeedsYou,
  wasPromptedHere,
  type SessionDevice,
  type SessionsAnswer,
  type SessionSummary,
} from "@/core/records/sessions";
import type { AppStore } from "@/core/store";
import { deviceNames } from "../list/deviceNames";
import { deviceLabel, projectOfSession } from "../list/grouping";

export const NEEDS_YOU_DELAY_MS = 10_000;
export const FINISHED_SPACING_MS = 30_000;
export const FOCUS_WINDOW_MS = 20_000;

export interface WatcherEnvironment {
  notify: (title: string, body: string) => void;
  attended: () => boolean;
  now: () => number;
  later: (ms: number, run: () => void) => void;
  onFocus: (run: () => void) => void;
  promptedHere: (node: string, identifier: string) => boolean;
}

const pageEnvironment = (): WatcherEnvironment => ({
  notify: (title, body) => void sendDesktopNotification(title, body),
  attended: windowIsAttended,
  now: Date.now,
  later: (ms, run) => void setTimeout(run, ms),
  onFocus: (run) => window.addEventListener("focus", run),
  promptedHere: wasPromptedHere,
});

interface Seen {
  needsYou: boolean;
  working: boolean;
  state: string;
}

const unseen: Seen = { needsYou: false, working: false, state: "running" };

/** Where a session runs, as the notifications say it: the device and its title or project. */
export function sessionPlace(device: SessionDevice, session: SessionSummary): string {
  const name = session.title || projectOfSession(device, session).name;
  return name === "" ? deviceLabel(device) : `${deviceLabel(device)} · ${name}`;
}

function who(session: SessionSummary): string {
  if (session.parentIdentifier === "") return agentDisplayName(session.agent);
  return `Sub-agent "${session.label || agentDisplayName(session.agent)}"`;
}

function find(answer: SessionsAnswer | null, node: string, identifier: string) {
  for (const device of answer?.devices ?? []) {
    const session = device.sessions.find((s) => s.node === node && s.identifier === identifier);
    if (session) return { device, session };
  }
  return null;
}

/** Starts watching the store; the records live as long as the page. */
export function createSessionWatcher(store: AppStore, env: WatcherEnvironment): void {
  let primed = false;
  const seen = new Map<string, Seen>();
  const lastFinished = new Map<string, number>();
  const openedHere = new Set<string>();
  let lastNotified: { node: string; identifier: string; at: number } | null = null;

  // This device may be "local" in a reference made here and its host name in the list.
  const names = () => {
    const { sessions, status } = store.getState();
    return deviceNames(sessions, status?.hostname ?? "");
  };
  const anySpelling = (session: SessionSummary, test: (node: string) => boolean) => names().spellings(session.node).some(test);

  const notify = (session: SessionSummary, what: string, text: string) => {
    const { screen, openSession } = store.getState();
    const looking = env.attended() && screen === "session" && openSession !== null && names().sameSession(openSession, session);
    if (looking) return;
    env.notify(`${who(session)} ${what}`, text);
    lastNotified = { node: session.node, identifier: session.identifier, at: env.now() };
  };

  const checkNeedsYou = (node: string, identifier: string) => {
    const found = find(store.getState().sessions, node, identifier);
    if (!found || !sessionNeedsYou(found.session)) return;
    const what = found.session.awaitingPermission ? "your permission" : "your answer";
    notify(found.session, "needs you", `Waiting for ${what} on ${sessionPlace(found.device, found.session)}`);
  };

  // Runs for every answer, thousands of sessions each, nearly all unchanged. The store keeps the
  // record of a device whose sessions all stayed, so such a device was examined with these very
  // values last time and is passed over; in the others a session whose three watched fields stay
  // costs a lookup and three comparisons, and the device names are worked out only for a session
  // that may be told about.
  let examined = new Set<SessionDevice>();
  const examine = (answer: SessionsAnswer) => {
    const first = !primed;
    primed = true;
    const previous = examined;
    examined = new Set(answer.devices);
    for (const device of answer.devices) {
      if (previous.has(device)) continue;
      for (const session of device.sessions) {
        const key = sessionKey(session.node, session.identifier);
        const needsYou = sessionNeedsYou(session);
        const before = seen.get(key) ?? unseen;
        if (before.needsYou === needsYou && before.working === session.working && before.state === session.state && seen.has(key)) continue;
        seen.set(key, { needsYou, working: session.working, state: session.state });
        if (first) continue;
        if (needsYou && !before.needsYou) {
          env.later(NEEDS_YOU_DELAY_MS, () => checkNeedsYou(session.node, session.identifier));
        }
        const prompted = () => anySpelling(session, (node) => env.promptedHere(node, session.identifier));
        const opened = () => anySpelling(session, (node) => openedHere.has(sessionKey(node, session.identifier)));
        if (before.working && !session.working && !needsYou && session.state === "running" && prompted()) {
          const at = env.now();
          const previous = lastFinished.get(key);
          if (previous === undefined || at - previous >= FINISHED_SPACING_MS) {
            lastFinished.set(key, at);
            notify(session, "finished", `Done on ${sessionPlace(device, session)} — open it to read the answer`);
          }
        }
        if (before.state === "running" && session.state === "failed" && (prompted() || opened())) {
          notify(session, "stopped", `${session.reason || "It ended unexpectedly"} — on ${deviceLabel(device)}`);
        }
      }
    }
  };

  // The first answer is only recorded, which can wait until the page has drawn it: a turn later,
  // or at once when the next answer comes first.
  let unrecorded: SessionsAnswer | null = null;
  const recordFirst = () => {
    const answer = unrecorded;
    unrecorded = null;
    if (answer) examine(answer);
  };
  const take = (answer: SessionsAnswer) => {
    if (!primed && unrecorded === null) {
      unrecorded = answer;
      env.later(0, recordFirst);
      return;
    }
    recordFirst();
    examine(answer);
  };

  const { openSession, sessions } = store.getState();
  if (openSession) openedHere.add(sessionKey(openSession.node, openSession.identifier));
  if (sessions) take(sessions);
  store.subscribe((state, previous) => {
    if (state.openSession !== previous.openSession && state.openSession) {
      openedHere.add(sessionKey(state.openSession.node, state.openSession.identifier));
    }
    if (state.sessions !== previous.sessions && state.sessions) take(state.sessions);
  });
  env.onFocus(() => {
    const last = lastNotified;
    lastNotified = null;
    if (last && env.now() - last.at <= FOCUS_WINDOW_MS) {
      store.getState().showSession({ node: last.node, identifier: last.identifier });
    }
  });
}

let started = false;

export function watchSessionNotifications(store: AppStore): void {
  if (started) return;
  started = true;
  createSessionWatcher(store, pageEnvironment());
}
