import type { ReactNode } from "react";
import { ChevronLeftIcon } from "lucide-react";
import { Button } from "./button";
import { cn } from "./cn";
import { Tabs, TabsList, TabsTrigger } from "./tabs";

export interface ScreenTab {
  value: string;
  label: string;
}

export interface ScreenFrameProps {
  title: ReactNode;
  back?: { label: string; action: () => void };
  description?: ReactNode;
  actions?: ReactNode;
  tabs?: ScreenTab[];
  selectedTab?: string;
  onSelectTab?: (value: string) => void;
  scrolls?: boolean;
  children?: ReactNode;
}

export function ScreenFrame({
  title,
  back,
  description,
  actions,
  tabs,
  selectedTab,
  onSelectTab,
  scrolls = true,
  children,
}: ScreenFrameProps) {
  return (
    <div className="flex h-full min-h-0 flex-col">
      <header className="no-select flex items-start gap-4 px-7 pt-6 pb-3">
        <div className="flex min-w-0 flex-1 flex-col gap-1">
          {back && (
            <Button type="button" variant="muted" size="inline" className="w-fit gap-0.5" onClick={back.action}>
              <ChevronLeftIcon className="size-3.5" />
              {back.label}
            </Button>
          )}
          <h1 className="text-xl leading-tight font-semibold tracking-tight">{title}</h1>
          {description && <p className="text-[13px] text-text-muted">{description}</p>}
        </div>
        {actions && <div className="flex shrink-0 items-center gap-2">{actions}</div>}
      </header>
      {tabs && selectedTab !== undefined && onSelectTab && (
        <Tabs value={selectedTab} onValueChange={onSelectTab} className="px-7 pb-3">
          <TabsList>
            {tabs.map((tab) => (
              <TabsTrigger key={tab.value} value={tab.value}>
                {tab.label}
              </TabsTrigger>
            ))}
          </TabsList>
        </Tabs>
      )}
      <div className={cn("min-h-0 flex-1", scrolls ? "overflow-y-auto px-7 pb-7" : "flex flex-col")}>{children}</div>
    </div>
  );
}
