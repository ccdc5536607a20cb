// Step 4: a shared model runtime, so that this computer's models are usable from anywhere.
import { useEffect, useState } from "react";
import { apiInstallProvider, apiStartProvider, apiUpdateProvider } from "@/core/api/runtimes";
import { errorMessageOr } from "@/core/display/errors";
import type { Provider } from "@/core/records/runtimes";
import { useAppStore } from "@/core/store";
import { InstallPlanDialog } from "@/core/install-plan/install-plan-dialog";
import { Button } from "@/core/ui/button";
import { useOneAtATime } from "@/core/ui/one-at-a-time";
import { Switch } from "@/core/ui/switch";
import { ErrorLine } from "@/core/ui/error-line";
import { listedRuntimes, runtimeLine, runtimeReady } from "./guideReadiness";
import { AvailabilityNote, SetupGuideStep, StepList, StepListRow } from "./SetupGuideStep";

export const INSTALL_FOLLOW_MS = 1_500;

/** Reloads the runtimes while one installs; a tick while the last load runs is skipped. */
function useFollowInstalls(installing: boolean) {
  const loadRuntimes = useAppStore((s) => s.loadRuntimes);
  useEffect(() => {
    if (!installing) return;
    let running = false;
    const timer = setInterval(() => {
      if (running) return;
      running = true;
      void loadRuntimes().finally(() => (running = false));
    }, INSTALL_FOLLOW_MS);
    return () => clearInterval(timer);
  }, [installing, loadRuntimes]);
}

export function RuntimesStep({ number, onLeave }: { number: number; onLeave: (screen: "models") => void }) {
  const runtimes = useAppStore((s) => s.runtimes);
  const availability = useAppStore((s) => s.runtimesAvailability);
  const loadRuntimes = useAppStore((s) => s.loadRuntimes);
  const [installing, setInstalling] = useState<string | null>(null);
  const [failure, setFailure] = useState<string | null>(null);
  const acting = useOneAtATime();
  const listed = listedRuntimes(runtimes);
  useFollowInstalls(listed.some((runtime) => runtime.install?.phase === "running"));

  // One start or share at a time: a second press while one runs sends nothing.
  const act = (request: () => Promise<unknown>) =>
    acting.run(async () => {
      setFailure(null);
      try {
        await request();
      } catch (error) {
        setFailure(errorMessageOr(error, "the runtime did not answer"));
      }
      await loadRuntimes();
    });

  const dialogRuntime = listed.find((runtime) => runtime.name === installing);
  return (
    <SetupGuideStep
      number={number}
      ready={runtimeReady(runtimes)}
      title="Use this computer's models from anywhere"
      description="Share a runtime and its models are yours from your phone, your other computers and every agent — by name, through Tesselyn. Pick one in Chat or for a session and it starts; get more into any of them with “Get a model” in Models › This device."
    >
      {listed.length === 0 ? (
        <AvailabilityNote availability={availability} what="model runtimes" />
      ) : (
        <StepList>
          {listed.map((runtime: Provider) => (
            <StepListRow key={runtime.name} title={runtime.displayName} line={runtimeLine(runtime)}>
              {!runtime.installed && runtime.installPlan && (
                <Button variant="outline" size="xs" onClick={() => setInstalling(runtime.name)}>
                  Install
                </Button>
              )}
              {runtime.installed && !runtime.reachable && runtime.canStart && (
                <Button variant="outline" size="xs" disabled={acting.busy} onClick={() => void act(() => apiStartProvider(runtime.name))}>
                  Start
                </Button>
              )}
              {runtime.installed && (
                <label className="flex items-center gap-1.5 text-xs text-text-muted">
                  Shared
                  <Switch
                    checked={runtime.shared}
                    disabled={acting.busy}
                    onCheckedChange={(shared) => void act(() => apiUpdateProvider(runtime.name, { shared }))}
                  />
                </label>
              )}
            </StepListRow>
          ))}
        </StepList>
      )}
      <ErrorLine text={failure} />
      <Button type="button" variant="muted" size="inline" className="self-start" onClick={() => onLeave("models")}>
        Get a model in Models › This device
      </Button>
      {dialogRuntime?.installPlan && (
        <InstallPlanDialog
          title={`Install ${dialogRuntime.displayName}`}
          plan={dialogRuntime.installPlan}
          job={dialogRuntime.install}
          onRun={async () => {
            await apiInstallProvider(dialogRuntime.name);
            await loadRuntimes();
          }}
          onClose={() => setInstalling(null)}
        />
      )}
    </SetupGuideStep>
  );
}
