// The system account other people's sessions run as; saved only when changed.
import { useState } from "react";
import { Button } from "@/core/ui/button";
import { Input } from "@/core/ui/input";
import { Label } from "@/core/ui/label";

export function GuestAccountField({ value, onSave }: { value: string; onSave: (account: string) => void }) {
  const [text, setText] = useState(value);
  return (
    <div className="flex flex-col gap-1.5">
      <Label htmlFor="guest-account">Run other people’s sessions as this account (optional)</Label>
      <div className="flex gap-2">
        <Input
          id="guest-account"
          className="font-mono text-xs"
          placeholder="tesselyn-guest"
          value={text}
          onChange={(event) => setText(event.target.value)}
        />
        {/* Blanks around the name are not a change, and the field shows what was saved. */}
        <Button
          variant="outline"
          disabled={text.trim() === value}
          onClick={() => {
            const account = text.trim();
            setText(account);
            onSave(account);
          }}
        >
          Save
        </Button>
      </div>
      <div className="text-[11px] text-text-faint">
        Without one, a person you gave a terminal or agents to works as you, kept to their folders by Tesselyn alone.
      </div>
    </div>
  );
}
