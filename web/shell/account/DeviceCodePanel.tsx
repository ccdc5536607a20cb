// What the user sees while the browser sign-in runs: the code to approve, when the daemon gave one.
import { useAppStore } from "@/core/store";
import { Button } from "@/core/ui/button";

export function DeviceCodePanel() {
  const login = useAppStore((s) => s.login);
  const cancelLogin = useAppStore((s) => s.cancelLogin);
  return (
    <div className="flex flex-col items-center gap-2.5 text-center" data-testid="device-code-panel">
      {login.userCode === "" ? (
        <>
          <div className="text-base">Finish signing in — your browser just opened</div>
          <div className="text-[13px] text-text-muted">Sign in there and this screen moves on by itself.</div>
        </>
      ) : (
        <>
          <div className="text-base">Approve this device in your browser</div>
          <div className="text-[13px] text-text-muted">We opened the sign-in page for you. Your code:</div>
          <div
            className="rounded-[10px] border border-border bg-surface px-[22px] py-3 font-mono text-[30px] font-semibold"
            data-testid="user-code"
          >
            {login.userCode}
          </div>
          {login.verificationUri !== "" && <div className="text-xs text-text-faint">{login.verificationUri}</div>}
        </>
      )}
      <Button variant="faint" size="inline" className="mt-1.5" onClick={cancelLogin}>
        cancel and start over
      </Button>
    </div>
  );
}
