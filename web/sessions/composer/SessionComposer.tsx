// The message field of an agent session: prompts, attachments, the agent's slash commands,
// Stop for a running step, and Continue for a stopped session that can be resumed.
import { useEffect, useRef, useState, type ClipboardEvent } from "react";
import { FileText, Paperclip, Send, Square, X } from "lucide-react";
import { apiCancelTurn, apiSendPrompt } from "@/core/api/sessions";
import { errorMessageOr } from "@/core/display/errors";
import { Button } from "@/core/ui/button";
import { cn } from "@/core/ui/cn";
import { ComposerField } from "@/core/ui/composer-field";
import { pickFiles } from "@/core/host/files";
import { Spinner } from "@/core/ui/spinner";
import { binarySize, type Transcript } from "@/sessions/transcript";
import { useTranscriptContext } from "@/sessions/view/TranscriptContext";
import { browserFile, prepareAttachment, type Attachment, type IncomingFile } from "./prepareAttachment";
import { canvasCodec, type ImageCodec } from "@/core/media/shrinkImage";
import { SlashCommandPalette } from "./SlashCommandPalette";
import { useSlashCommands } from "./useSlashCommands";

export const MAX_MESSAGE_WEIGHT = 7_340_032;
const NOTICE_MS = 5000;

export type AddFiles = (files: IncomingFile[]) => void;

export interface SessionComposerProps {
  transcript: Transcript;
  running: boolean;
  canContinue: boolean;
  /** The composer hands its add-files action here while it can send, and null otherwise. */
  offerAddFiles?: (add: AddFiles | null) => void;
  /** Picture decoding and encoding; the window's canvas unless a test gives its own. */
  codec?: ImageCodec;
}

const thumbnailOf = (bytes: Uint8Array, mimeType: string) => URL.createObjectURL(new Blob([bytes as BlobPart], { type: mimeType }));
const weightOf = (attachments: readonly Attachment[]) => attachments.reduce((sum, entry) => sum + entry.weight, 0);
const release = (attachment: Attachment) => attachment.thumbnail !== null && URL.revokeObjectURL(attachment.thumbnail);

export function SessionComposer({ transcript, running, canContinue, offerAddFiles, codec = canvasCodec }: SessionComposerProps) {
  const { node, identifier, abilities, agentName } = useTranscriptContext();
  const [text, setText] = useState("");
  const [attachments, setAttachments] = useState<Attachment[]>([]);
  const [preparing, setPreparing] = useState(0);
  const [sending, setSending] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [notice, setNotice] = useState<string | null>(null);
  const field = useRef<HTMLTextAreaElement | null>(null);
  // The attachments as they are now, ahead of the next render: files prepared together, and a send
  // that ends while others are added, each see the others' changes.
  const held = useRef<Attachment[]>([]);
  const sendGuard = useRef(false);
  const { session } = transcript;
  const palette = useSlashCommands(session.commands, text, setText);

  const busy = transcript.working && running;
  const canSend = running ? !busy || abilities.canQueue : canContinue;
  const capabilities = session.capabilities;
  const takesImages = capabilities?.image === true;
  const takesFiles = capabilities?.embeddedContext === true;
  const canAttach = abilities.canAttachFiles && (takesImages || takesFiles);

  // Thumbnails live as long as the composer.
  const gone = useRef(false);
  useEffect(() => {
    gone.current = false;
    return () => {
      gone.current = true;
      held.current.forEach(release);
    };
  }, []);

  useEffect(() => {
    if (notice === null) return;
    const timer = setTimeout(() => setNotice(null), NOTICE_MS);
    return () => clearTimeout(timer);
  }, [notice]);

  const addFilesRef = useRef<AddFiles>(() => undefined);
  addFilesRef.current = (files) => void addFiles(files);
  useEffect(() => {
    offerAddFiles?.(canSend ? (files) => addFilesRef.current(files) : null);
    return () => offerAddFiles?.(null);
  }, [canSend, offerAddFiles]);

  async function addFiles(files: IncomingFile[]) {
    if (files.length === 0) return;
    setError(null);
    if (!abilities.canAttachFiles) {
      setError("This session's device cannot take attachments yet — update Tesselyn there.");
      return;
    }
    if (capabilities === null) {
      setError(`${agentName} has not said what it takes in a message yet.`);
      return;
    }
    // Each file on its own: the ones that can be attached are, and the line names every refusal.
    const refusals: string[] = [];
    const refuse = (text: string) => {
      if (!refusals.includes(text)) refusals.push(text);
      setError(refusals.join("; "));
    };
    setPreparing((count) => count + files.length);
    await Promise.all(
      files.map(async (file) => {
        try {
          const attachment = await prepareAttachment(file, { agentName, takesImages, takesFiles, codec, thumbnailOf });
          if (gone.current) return void release(attachment);
          if (weightOf(held.current) + attachment.weight > MAX_MESSAGE_WEIGHT) {
            release(attachment);
            refuse(`${attachment.name} does not fit — a message carries about ${binarySize(MAX_MESSAGE_WEIGHT * 0.75)} of attachments.`);
            return;
          }
          held.current = [...held.current, attachment];
          setAttachments(held.current);
        } catch (failure) {
          refuse(errorMessageOr(failure, `${file.name}: could not attach it`));
        } finally {
          setPreparing((count) => count - 1);
        }
      }),
    );
  }

  async function pick() {
    let files;
    try {
      files = await pickFiles("Attach to the message");
    } catch (failure) {
      setError(errorMessageOr(failure, "could not open the file picker"));
      return;
    }
    // Picked files carry no type; it comes from the name.
    await addFiles(files.map((file) => ({ ...file, type: "" })));
  }

  function paste(event: ClipboardEvent<HTMLTextAreaElement>) {
    const files = Array.from(event.clipboardData.files);
    if (files.length === 0) return;
    event.preventDefault();
    void addFiles(files.map((file) => browserFile(file, file.name || "pasted.png")));
  }

  async function send() {
    const message = text.trim();
    if ((message === "" && attachments.length === 0) || sendGuard.current || preparing > 0 || !canSend) return;
    sendGuard.current = true;
    const typed = text;
    const sent = attachments;
    setError(null);
    setNotice(null);
    setSending(true);
    try {
      const delivery = await apiSendPrompt(node, identifier, message, sent.map((attachment) => attachment.block));
      // Only what was sent goes: text typed and files added while the request ran stay.
      const sentIds = new Set(sent.map((attachment) => attachment.id));
      sent.forEach(release);
      held.current = held.current.filter((attachment) => !sentIds.has(attachment.id));
      setAttachments(held.current);
      setText((now) => (now === typed ? "" : now.startsWith(typed) ? now.slice(typed.length).replace(/^\s+/, "") : now));
      if (delivery === "queued") setNotice("Queued — it is sent when this step ends.");
      else if (delivery === "steered") setNotice(`Sent into the step ${agentName} is working on.`);
    } catch (failure) {
      setError(errorMessageOr(failure, "could not send the message"));
    } finally {
      sendGuard.current = false;
      setSending(false);
      field.current?.focus();
    }
  }

  async function stop() {
    setError(null);
    try {
      await apiCancelTurn(node, identifier);
    } catch (failure) {
      setError(errorMessageOr(failure, "could not stop it"));
    }
  }

  function remove(attachment: Attachment) {
    release(attachment);
    held.current = held.current.filter((entry) => entry.id !== attachment.id);
    setAttachments(held.current);
  }

  if (!running && !canContinue) return null;
  const placeholder = running
    ? busy
      ? canSend
        ? `Message ${agentName} — it waits until this step ends`
        : `${agentName} is working…`
      : session.commands.length > 0
        ? `Message ${agentName} — / for commands`
        : `Message ${agentName}`
    : `Continue the conversation — ${agentName} starts again when you send`;
  const weight = weightOf(attachments);
  const nothingToSend = text.trim() === "" && attachments.length === 0;

  return (
    <div className="flex flex-col gap-1">
      {error !== null && (
        <div role="alert" className="text-xs text-red">
          {error}
        </div>
      )}
      {notice !== null && <div className="text-xs text-text-muted">{notice}</div>}
      <div className={cn("relative rounded-lg border border-border bg-surface p-2", !canSend && "opacity-60")}>
        {palette.open && <SlashCommandPalette commands={palette.matches} selected={palette.selected} onChoose={palette.choose} />}
        {(attachments.length > 0 || preparing > 0) && (
          <div className="mb-2 flex flex-wrap items-center gap-1.5">
            {attachments.map((attachment) => (
              <span key={attachment.id} className="group relative inline-flex items-center gap-1 rounded-md border border-border bg-surface-raised text-xs">
                {attachment.image ? (
                  <img alt={attachment.name} src={attachment.thumbnail ?? undefined} className="size-12 rounded-md object-cover" />
                ) : (
                  <span className="flex items-center gap-1 px-2 py-1">
                    <FileText aria-hidden="true" className="size-3.5" />
                    {attachment.name}
                    <span className="text-text-faint">{binarySize(attachment.size)}</span>
                  </span>
                )}
                <Button
                  type="button"
                  variant="floating"
                  size="glyph"
                  aria-label={`Remove ${attachment.name}`}
                  onClick={() => remove(attachment)}
                  className="absolute -top-1.5 -right-1.5 hidden rounded-full group-hover:block focus:block"
                >
                  <X className="size-3" />
                </Button>
              </span>
            ))}
            {preparing > 0 && (
              <span className="flex items-center gap-1 text-xs text-text-faint">
                <Spinner /> Preparing…
              </span>
            )}
          </div>
        )}
        <ComposerField
          value={text}
          onChange={setText}
          placeholder={placeholder}
          maxLines={10}
          enabled={canSend}
          onSubmit={() => void send()}
          onKey={palette.onKey}
          onPaste={paste}
          fieldRef={field}
        />
        <div className="mt-1 flex items-center gap-2">
          {canAttach && (
            <Button
              size="icon-sm"
              variant="ghost"
              aria-label="Attach files"
              title={takesFiles ? "Attach images or files" : "Attach images"}
              disabled={!canSend}
              onClick={() => void pick()}
            >
              <Paperclip />
            </Button>
          )}
          <span className="ml-auto flex items-center gap-2">
            {busy && (
              <Button size="sm" variant="outline" title={session.queued.length > 0 ? "Stop — the queued messages are dropped too" : "Stop"} onClick={() => void stop()}>
                <Square aria-hidden="true" className="size-3 fill-current" /> Stop
              </Button>
            )}
            {canSend && (
              <Button size="sm" disabled={sending || preparing > 0 || nothingToSend} onClick={() => void send()}>
                {sending ? <Spinner /> : <Send aria-hidden="true" />}
                {running ? " Send" : " Continue"}
              </Button>
            )}
          </span>
        </div>
      </div>
      {palette.hint !== "" && <div className="text-xs text-text-faint">{palette.hint}</div>}
      {weight > MAX_MESSAGE_WEIGHT * 0.8 && <div className="text-xs text-amber">Close to the most one message carries.</div>}
    </div>
  );
}
