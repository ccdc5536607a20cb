// The account step: a computer enrolled with a key and attached to no account is offered to sign in.
import { useAppStore } from "@/core/store";
import { Wordmark } from "@/core/ui/wordmark";
import { DeviceCodePanel } from "./DeviceCodePanel";
import { Button } from "@/core/ui/button";
import { LegalLinks } from "./LegalLinks";
import { SignInButton } from "./SignInButton";
import { signInInProgress } from "./signIn";

function AccountStepContent() {
  const login = useAppStore((s) => s.login);
  const setContinueWithoutAccount = useAppStore((s) => s.setContinueWithoutAccount);
  if (signInInProgress(login)) return <DeviceCodePanel />;
  if (login.phase === "ready") {
    return (
      <>
        <div className="text-base">Attaching this device to your account…</div>
        <div className="text-[13px] text-text-muted">It rejoins the network under your account — this takes a few seconds.</div>
      </>
    );
  }
  return (
    <>
      <div className="mt-2 text-base">Sign in to finish setting up this device</div>
      <div className="text-[13px] text-text-muted">It is connected with an enrollment key and attached to no account.</div>
      <div className="text-[13px] text-text-muted">Signing in attaches it to yours; chats stay on this device.</div>
      <SignInButton />
      <Button variant="faint" size="inline" onClick={() => setContinueWithoutAccount(true)}>not now</Button>
    </>
  );
}

export function AttachAccountScreen() {
  return (
    <div className="relative flex h-full flex-col items-center justify-center gap-2.5 text-center" data-testid="account-step">
      <Wordmark width={146} />
      <AccountStepContent />
      <div className="absolute inset-x-0 bottom-5">
        <LegalLinks />
      </div>
    </div>
  );
}
