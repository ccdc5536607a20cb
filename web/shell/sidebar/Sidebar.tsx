// The navigation column: the network entry, the three folding sections and the settings button,
// at a width the user drags and the app remembers.
import { lazy, Suspense, useEffect, useState, type ReactNode } from "react";
import { ChevronRightIcon, EarthIcon, MessageSquareIcon, PaletteIcon, SettingsIcon, SquareTerminalIcon, type LucideIcon } from "lucide-react";
import { useAppStore } from "@/core/store";
import { pageStorage } from "@/core/store/storage";
import { Button } from "@/core/ui/button";
import { cn } from "@/core/ui/cn";
import { Wordmark } from "@/core/ui/wordmark";
import { ResizeHandle } from "./ResizeHandle";
import {
  collapsibleSections,
  screenOfStudioEntry,
  sectionOfScreen,
  studioEntries,
  type CollapsibleSection,
  type SidebarSection,
} from "./sections";
import { readCollapsed, readSidebarWidth, writeCollapsed, writeSidebarWidth, type CollapsedMap } from "./sidebarStorage";
import { useGoToSection } from "./useSectionNavigation";

// The sessions section's menu and list come in their own chunk, to keep the main script small.
const SessionsMenu = lazy(async () => ({ default: (await import("@/sessions/list/sidebarSection")).SessionsMenu }));
const SessionList = lazy(async () => ({ default: (await import("@/sessions/list/sidebarSection")).SessionList }));
const NewChatButton = lazy(async () => ({ default: (await import("@/studio/chat/sidebarSection")).NewChatButton }));
const ChatList = lazy(async () => ({ default: (await import("@/studio/chat/sidebarSection")).ChatList }));

const sectionLooks: Record<CollapsibleSection, { label: string; icon: LucideIcon }> = {
  sessions: { label: "Agent sessions", icon: SquareTerminalIcon },
  chat: { label: "Chat", icon: MessageSquareIcon },
  studio: { label: "Media", icon: PaletteIcon },
};

function EntryButton({
  icon: Icon,
  label,
  selected,
  onClick,
}: {
  icon?: LucideIcon;
  label: string;
  selected: boolean;
  onClick: () => void;
}) {
  return (
    <button
      type="button"
      onClick={onClick}
      aria-current={selected ? "page" : undefined}
      className={cn(
        "flex min-w-0 flex-1 items-center gap-2 rounded-md px-2 py-1.5 text-left text-[13px]",
        selected ? "bg-sidebar-accent font-medium text-text" : "text-text-muted hover:bg-sidebar-accent/60 hover:text-text",
      )}
    >
      {Icon && <Icon className="size-4 shrink-0" />}
      <span className="truncate">{label}</span>
    </button>
  );
}

function SectionBlock({
  section,
  expanded,
  selected,
  onToggle,
  onOpen,
  extras,
  children,
}: {
  section: CollapsibleSection;
  expanded: boolean;
  selected: boolean;
  onToggle: () => void;
  onOpen: () => void;
  extras?: ReactNode;
  children?: ReactNode;
}) {
  const { label, icon } = sectionLooks[section];
  return (
    <div className="flex flex-col gap-1" data-section={section}>
      <div className="flex items-center gap-1">
        <Button
          type="button"
          variant="dim"
          size="icon-xs"
          onClick={onToggle}
          aria-label={`${expanded ? "Collapse" : "Expand"} ${label}`}
          aria-expanded={expanded}
        >
          <ChevronRightIcon className={cn("size-3.5 transition-transform", expanded && "rotate-90")} />
        </Button>
        <EntryButton icon={icon} label={label} selected={selected} onClick={onOpen} />
        {extras}
      </div>
      {expanded && children && <div className="pl-3">{children}</div>}
    </div>
  );
}

function StudioEntries() {
  const screen = useAppStore((s) => s.screen);
  const studioScreen = useAppStore((s) => s.studioScreen);
  const setScreen = useAppStore((s) => s.setScreen);
  return (
    <div className="flex flex-col gap-0.5">
      {studioEntries.map((entry) => (
        <EntryButton
          key={entry.screen}
          label={entry.label}
          selected={(entry.covers as readonly string[]).includes(screen)}
          onClick={() => setScreen(screenOfStudioEntry(entry, studioScreen))}
        />
      ))}
    </div>
  );
}

function SettingsButton({ selected, onOpen }: { selected: boolean; onOpen: () => void }) {
  const enrolled = useAppStore((s) => s.status?.enrolled === true);
  const name = useAppStore((s) => s.status?.accountName || s.status?.hostname || "not connected");
  return (
    <button
      type="button"
      onClick={() => {
        if (!selected) onOpen();
      }}
      aria-current={selected ? "page" : undefined}
      className={cn(
        "flex items-center gap-2 rounded-md px-2 py-1.5 text-left",
        selected ? "bg-sidebar-accent text-text" : "text-text-muted hover:bg-sidebar-accent/60",
      )}
    >
      <SettingsIcon className="size-4 shrink-0" />
      <span className="flex min-w-0 flex-col">
        <span className="text-[13px]">Settings</span>
        <span className="flex min-w-0 items-center gap-1.5 text-[11px] text-text-faint">
          <span
            className="size-1.5 shrink-0 rounded-full"
            data-testid="connection-dot"
            style={{ background: enrolled ? "var(--online)" : "var(--text-faint)" }}
          />
          <span className="truncate">{name}</span>
        </span>
      </span>
    </button>
  );
}

export function Sidebar() {
  const [storage] = useState(pageStorage);
  const [width, setWidth] = useState(() => readSidebarWidth(storage));
  const [collapsed, setCollapsed] = useState<CollapsedMap>(() => readCollapsed(storage));
  const current: SidebarSection = useAppStore((s) => sectionOfScreen(s.screen));
  const sessionsAvailability = useAppStore((s) => s.sessionsAvailability);
  const goTo = useGoToSection();

  const sessionsExpanded = !collapsed.sessions;
  // A daemon older than sessions gets neither the menu nor the list.
  const sessionsShown = sessionsAvailability !== "missing";
  useEffect(() => {
    if (sessionsExpanded && sessionsAvailability === "loading") void useAppStore.getState().loadSessions();
  }, [sessionsExpanded, sessionsAvailability]);

  const toggle = (section: CollapsibleSection) => {
    const next = { ...collapsed, [section]: !collapsed[section] };
    setCollapsed(next);
    writeCollapsed(storage, next);
  };
  const commitWidth = (value: number) => {
    setWidth(value);
    writeSidebarWidth(storage, value);
  };

  return (
    <nav
      aria-label="Sidebar"
      className="no-select relative flex h-full shrink-0 flex-col gap-3 border-r border-sidebar-border bg-sidebar p-3 text-sidebar-foreground"
      style={{ width }}
      data-testid="sidebar"
    >
      <ResizeHandle width={width} onPreview={setWidth} onCommit={commitWidth} />
      <div className="px-2 pt-1">
        <Wordmark width={86} />
      </div>
      <div className="flex min-h-0 flex-1 flex-col gap-3 overflow-y-auto">
        <div className="flex">
          <EntryButton icon={EarthIcon} label="Network" selected={current === "network"} onClick={() => goTo("network")} />
        </div>
        {collapsibleSections.map((section) => (
          <SectionBlock
            key={section}
            section={section}
            expanded={!collapsed[section]}
            selected={current === section}
            onToggle={() => toggle(section)}
            onOpen={() => goTo(section)}
            extras={
              (section === "sessions" && sessionsShown && <Suspense><SessionsMenu /></Suspense>) ||
              (section === "chat" && <Suspense><NewChatButton /></Suspense>)
            }
          >
            {section === "chat" && <Suspense><ChatList /></Suspense>}
            {section === "sessions" && sessionsShown && <Suspense><SessionList /></Suspense>}
            {section === "studio" && <StudioEntries />}
          </SectionBlock>
        ))}
      </div>
      <SettingsButton selected={current === "settings"} onOpen={() => goTo("settings")} />
    </nav>
  );
}
