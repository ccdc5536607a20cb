// The palette of the agent's slash commands over the composer's text.
import { useMemo, useState, type KeyboardEvent } from "react";
import type { SessionCommand } from "@/sessions/transcript";

/** Commands whose name begins with the query, in the agent's order, then those containing it. */
export function matchCommands(commands: readonly SessionCommand[], text: string): SessionCommand[] {
  const match = /^\/(\S+)$/.exec(text);
  if (!match) return [];
  const query = match[1]!.toLowerCase();
  const starting = commands.filter((command) => command.name.toLowerCase().startsWith(query));
  const containing = commands.filter((command) => !command.name.toLowerCase().startsWith(query) && command.name.toLowerCase().includes(query));
  return [...starting, ...containing];
}

/** The hint of the command whose name and one space are the whole text. */
export function commandHint(commands: readonly SessionCommand[], text: string): string {
  const match = /^\/(\S+) $/.exec(text);
  return match ? (commands.find((command) => command.name === match[1])?.hint ?? "") : "";
}

export function useSlashCommands(commands: readonly SessionCommand[], text: string, setText: (text: string) => void) {
  const [selected, setSelected] = useState(0);
  const [closedFor, setClosedFor] = useState<string | null>(null);
  const matches = useMemo(() => matchCommands(commands, text), [commands, text]);
  const open = matches.length > 0 && closedFor !== text;
  const index = Math.min(selected, Math.max(0, matches.length - 1));

  function choose(command: SessionCommand) {
    setText(`/${command.name} `);
    setSelected(0);
  }

  /** Takes the palette's keys while it is open; true when the key was taken. */
  function onKey(event: KeyboardEvent): boolean {
    if (!open) return false;
    switch (event.key) {
      case "ArrowDown":
        setSelected((index + 1) % matches.length);
        return true;
      case "ArrowUp":
        setSelected((index - 1 + matches.length) % matches.length);
        return true;
      case "Tab":
        choose(matches[index]!);
        return true;
      case "Enter": {
        const command = matches[index]!;
        if (event.shiftKey || command.name.toLowerCase() === text.slice(1).toLowerCase()) return false;
        choose(command);
        return true;
      }
      case "Escape":
        setClosedFor(text);
        return true;
      default:
        return false;
    }
  }

  return { open, matches, selected: index, choose, onKey, hint: commandHint(commands, text) };
}
