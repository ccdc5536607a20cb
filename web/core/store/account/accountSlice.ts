// Sign-in, enrollment, onboarding, the set-up guide and removing this device from the account.

import { apiBeginLogin, apiEnroll, apiEnrollWithKey, apiGetLogin, apiResetDevice } from "@/core/api/status";
import { errorMessageOr } from "@/core/display/errors";
import type { LoginState } from "@/core/records/status";
import { report } from "../callbacks";
import { freshStudioWork } from "../studio/freshStudioWork";
import type { AppState, SliceCreator } from "../types";
import type { AccountSlice } from "./accountTypes";

export const LOGIN_POLL_MS = 2_000;

export const emptyLoginState = (): LoginState => ({
  phase: "",
  authorizeUrl: "",
  userCode: "",
  verificationUri: "",
  verificationUriComplete: "",
  failureReason: "",
});

const failedLogin = (login: LoginState, reason: string): LoginState => ({ ...login, phase: "failed", failureReason: reason });

/** What removing this device empties; sessions, runtimes, keys, telemetry and qualities stay. */
function afterRemoval(): Partial<AppState> {
  return {
    status: null,
    setup: null,
    downloads: null,
    installedModels: [],
    installedGroups: [],
    ungroupedModels: [],
    runners: [],
    chosenSetupModels: {},
    conversations: [],
    nodes: [],
    capabilities: [],
    selectedCapability: null,
    ...freshStudioWork(),
    activeConversation: null,
    turns: [],
    setupGuideActive: false,
    continueWithoutAccount: false,
    login: emptyLoginState(),
    screen: "sessions",
    managedNode: null,
  };
}

export const accountSlice: SliceCreator<AccountSlice> = (set, get, deps) => {
  // Identifies the current sign-in attempt; a cancelled or replaced attempt writes nothing more.
  let loginGeneration = 0;

  async function followLogin(generation: number): Promise<void> {
    for (;;) {
      await deps.sleep(LOGIN_POLL_MS);
      if (generation !== loginGeneration) return;
      let answer: LoginState;
      try {
        answer = await apiGetLogin();
      } catch {
        continue; // a missed pass; the next one asks again
      }
      if (generation !== loginGeneration) return;
      set({ login: answer });
      if (answer.phase === "ready" || answer.phase === "failed") break;
    }
    if (get().login.phase !== "ready") return;
    if (get().status?.enrolled === true) await get().attachAccount();
    else await get().refreshSetup();
  }

  return {
    login: emptyLoginState(),
    continueWithoutAccount: false,
    setupGuideActive: false,

    beginLogin: async () => {
      const generation = ++loginGeneration;
      let started: LoginState;
      try {
        started = await apiBeginLogin();
      } catch (error) {
        // A sign-in cancelled meanwhile must not come back as a failure.
        if (generation === loginGeneration) set({ login: failedLogin(get().login, errorMessageOr(error, "sign-in failed")) });
        return;
      }
      if (generation !== loginGeneration) return;
      set({ login: started });
      const address = started.authorizeUrl !== "" ? started.authorizeUrl : started.verificationUriComplete;
      if (address !== "") {
        try {
          await deps.openUrl(address);
        } catch {
          // The code is on the screen too; the user can open the address by hand.
        }
      }
      await followLogin(generation);
    },

    cancelLogin: () => {
      loginGeneration++;
      set({ login: emptyLoginState() });
    },

    attachAccount: async () => {
      try {
        const status = await apiEnroll("", "");
        set({ status, login: emptyLoginState() });
      } catch (error) {
        set({ login: failedLogin(emptyLoginState(), errorMessageOr(error, "could not attach this device to your account")) });
        return;
      }
      await get().refresh();
    },

    enroll: async (controlUrl, key, hostname, done) => {
      try {
        set({ status: await apiEnrollWithKey(controlUrl, key, hostname) });
      } catch (error) {
        report(done, errorMessageOr(error, "enrollment failed"));
        return;
      }
      report(done, null);
      await get().refresh();
    },

    completeOnboarding: async (hostname, role, done) => {
      try {
        const status = await apiEnroll(hostname, role);
        set({ setupGuideActive: true, status });
      } catch (error) {
        report(done, errorMessageOr(error, "could not connect this device"));
        return;
      }
      report(done, null);
      await get().refresh();
    },

    openSetupGuide: () => set({ setupGuideActive: true }),

    closeSetupGuide: async () => {
      set({ setupGuideActive: false, screen: "sessions" });
      await get().refresh();
    },

    setContinueWithoutAccount: (value) => set({ continueWithoutAccount: value }),

    removeThisDevice: async (everything, done) => {
      try {
        await apiResetDevice(everything ? "everything" : "disconnect");
      } catch (error) {
        report(done, errorMessageOr(error, "could not remove this device"));
        return;
      }
      set(afterRemoval());
      await get().refresh();
    },
  };
};
