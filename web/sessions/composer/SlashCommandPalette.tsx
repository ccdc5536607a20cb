import { cn } from "@/core/ui/cn";
import type { SessionCommand } from "@/sessions/transcript";

export function SlashCommandPalette({ commands, selected, onChoose }: { commands: readonly SessionCommand[]; selected: number; onChoose: (command: SessionCommand) => void }) {
  return (
    <div role="listbox" aria-label="The agent's commands" className="absolute bottom-full left-0 z-10 mb-1 max-h-60 w-full overflow-auto rounded-md border border-border bg-popover p-1 shadow-md">
      {commands.map((command, index) => (
        <div
          key={command.name}
          role="option"
          aria-selected={index === selected}
          // Pressing the mouse must not take the focus from the field.
          onMouseDown={(event) => event.preventDefault()}
          onClick={() => onChoose(command)}
          className={cn("flex cursor-pointer items-baseline gap-2 rounded-sm px-2 py-1 text-xs", index === selected && "bg-accent")}
        >
          <span className="font-mono font-medium">{`/${command.name}`}</span>
          {command.hint !== "" && <span className="text-text-faint">{command.hint}</span>}
          <span className="truncate text-text-muted">{command.description}</span>
        </div>
      ))}
    </div>
  );
}
