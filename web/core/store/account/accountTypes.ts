// The account slice's state and actions, apart from their implementation so that the store's
// whole state can be named without reaching the slice.

import type { apiEnroll } from "@/core/api/status";
import type { LoginState } from "@/core/records/status";
import type { Done } from "../callbacks";

export type OnboardingRole = Parameters<typeof apiEnroll>[1];

export interface AccountSlice {
  login: LoginState;
  continueWithoutAccount: boolean;
  setupGuideActive: boolean;
  beginLogin: () => Promise<void>;
  cancelLogin: () => void;
  attachAccount: () => Promise<void>;
  enroll: (controlUrl: string, key: string, hostname: string, done: Done) => Promise<void>;
  completeOnboarding: (hostname: string, role: OnboardingRole, done: Done) => Promise<void>;
  openSetupGuide: () => void;
  closeSetupGuide: () => Promise<void>;
  setContinueWithoutAccount: (value: boolean) => void;
  removeThisDevice: (everything: boolean, done: Done) => Promise<void>;
}
