// The message field: Enter sends, Shift and Enter breaks the line; while any answer runs the
// button stops it instead.
import { useState } from "react";
import { useAppStore } from "@/core/store";
import { Button } from "@/core/ui/button";
import { ComposerField } from "@/core/ui/composer-field";

// 152 px at 21 px lines and 26 px of padding.
const maxLines = 6;

export function ChatComposer() {
  const [text, setText] = useState("");
  const running = useAppStore((s) => s.chatSession !== null);
  const selected = useAppStore((s) => s.selectedCapability !== null);
  const send = useAppStore((s) => s.send);
  const cancelChat = useAppStore((s) => s.cancelChat);
  const canSend = text.trim() !== "" && !running && selected;

  const submit = () => {
    if (!canSend) return;
    const message = text.trim();
    setText("");
    void send(message);
  };

  return (
    <div className="flex items-end gap-2.5">
      <ComposerField value={text} onChange={setText} placeholder="Message…" maxLines={maxLines} onSubmit={submit} />
      {running ? (
        <Button type="button" variant="main" size="send" onClick={cancelChat}>
          Stop
        </Button>
      ) : (
        <Button variant="main" size="send" disabled={!canSend} onClick={submit}>
          Send
        </Button>
      )}
    </div>
  );
}
