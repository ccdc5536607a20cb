// The settings screens' own navigation column beside their content.
import { useEffect, type ReactNode } from "react";
import { useAppStore } from "@/core/store";
import { cn } from "@/core/ui/cn";
import { visibleSettingsEntries } from "./settingsEntries";

export function SettingsFrame({ children }: { children?: ReactNode }) {
  const screen = useAppStore((s) => s.screen);
  const integrationsAvailability = useAppStore((s) => s.integrationsAvailability);

  useEffect(() => {
    if (integrationsAvailability === "loading") void useAppStore.getState().loadIntegrations();
  }, [integrationsAvailability]);

  return (
    <div className="flex h-full min-h-0">
      <nav
        aria-label="Settings"
        className="no-select flex w-48 shrink-0 flex-col gap-0.5 border-r border-border px-3 pt-6"
      >
        <div className="px-2 pb-2 text-[11px] text-text-faint">Settings</div>
        {visibleSettingsEntries(integrationsAvailability === "ready").map(({ screen: target, label, icon: Icon }) => {
          const current = target === screen;
          return (
            <button
              key={target}
              type="button"
              aria-current={current ? "page" : undefined}
              onClick={() => {
                const state = useAppStore.getState();
                state.setScreen(target);
                void state.refresh();
              }}
              className={cn(
                "flex items-center gap-2 rounded-md px-2 py-1.5 text-left text-[13px]",
                current ? "bg-surface-raised font-medium text-text" : "text-text-muted hover:text-text",
              )}
            >
              <Icon className="size-4 shrink-0" />
              {label}
            </button>
          );
        })}
      </nav>
      <div className="min-w-0 flex-1">{children}</div>
    </div>
  );
}
