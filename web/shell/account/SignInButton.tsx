// "Sign in" with the reason the last attempt failed, shared by the sign-in screen and the account step.
import type { ReactNode } from "react";
import { useAppStore } from "@/core/store";
import { Button } from "@/core/ui/button";

export function SignInButton({ children }: { children?: ReactNode }) {
  const failureReason = useAppStore((s) => s.login.failureReason);
  const beginLogin = useAppStore((s) => s.beginLogin);
  return (
    <div className="mt-2.5 flex w-80 flex-col gap-2.5">
      <Button type="button" variant="main" size="form" onClick={() => void beginLogin()}>
        Sign in
      </Button>
      {failureReason !== "" && <div className="text-center text-xs text-red">{failureReason}</div>}
      {children}
    </div>
  );
}
