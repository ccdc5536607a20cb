// The first screen of a computer that is not enrolled: sign in in the browser, or use a key.
import { useState } from "react";
import { useAppStore } from "@/core/store";
import { Wordmark } from "@/core/ui/wordmark";
import { DeviceCodePanel } from "./DeviceCodePanel";
import { EnrollmentKeyForm } from "./EnrollmentKeyForm";
import { Button } from "@/core/ui/button";
import { LegalLinks } from "./LegalLinks";
import { SignInButton } from "./SignInButton";
import { signInInProgress } from "./signIn";

export function SignInScreen() {
  const inProgress = useAppStore((s) => signInInProgress(s.login));
  const [keyForm, setKeyForm] = useState(false);
  return (
    <div className="relative flex h-full flex-col items-center justify-center gap-3.5" data-testid="sign-in-screen">
      <Wordmark width={146} />
      <div className="text-sm text-text-muted">Your local AI, on every device.</div>
      {inProgress ? (
        <DeviceCodePanel />
      ) : keyForm ? (
        <EnrollmentKeyForm onBack={() => setKeyForm(false)} />
      ) : (
        <SignInButton>
          <Button variant="faint" size="inline" onClick={() => setKeyForm(true)}>advanced: use an enrollment key</Button>
        </SignInButton>
      )}
      <div className="absolute inset-x-0 bottom-5">
        <LegalLinks />
      </div>
    </div>
  );
}
