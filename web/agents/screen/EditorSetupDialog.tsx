import { useState } from "react";
import { apiWriteEditorConfig } from "@/core/api/gateway";
import { errorMessageOr } from "@/core/display/errors";
import type { EditorConfigAnswer, Integration } from "@/core/records/gateway";
import { useAppStore } from "@/core/store";
import { Alert, AlertDescription } from "@/core/ui/alert";
import { Button } from "@/core/ui/button";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "@/core/ui/dialog";
import { Label } from "@/core/ui/label";
import { offeredChoice } from "@/core/ui/native-select";
import { ChoiceSelect } from "../shared/ChoiceSelect";
import { editedSince, editorModels } from "./agentModels";
import { useDirectoryModels } from "../shared/useDirectoryModels";

export interface EditorSetupDialogProps {
  integration: Integration;
  onClose: () => void;
}

// Writes a model into the agent's own configuration (or its editor's), with a key of its own.
// A refusal because the user edited that file since offers to replace the edits.
export function EditorSetupDialog({ integration, onClose }: EditorSetupDialogProps) {
  const editor = integration.editor;
  const models = useDirectoryModels();
  const [model, setModel] = useState(editor?.applied ? editor.model : "");
  const [running, setRunning] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const [conflict, setConflict] = useState(false);
  const [result, setResult] = useState<EditorConfigAnswer | null>(null);
  if (!editor) return null;
  const offered = editorModels(models, integration);
  // The applied model may no longer be served: then nothing is chosen, and nothing is sent.
  const shownModel = offeredChoice(
    model,
    offered.map((entry) => entry.name),
  );
  const disabled = running || shownModel === "";

  async function write(force: boolean) {
    setRunning(true);
    setFailure(null);
    try {
      setResult(await apiWriteEditorConfig(integration.identifier, shownModel, force));
      setConflict(false);
      void useAppStore.getState().loadIntegrations();
    } catch (error) {
      setFailure(errorMessageOr(error, "could not write the configuration"));
      setConflict(editedSince(error));
    } finally {
      setRunning(false);
    }
  }

  return (
    <Dialog open onOpenChange={(open) => !open && onClose()}>
      <DialogContent className="sm:max-w-[32rem]">
        <DialogHeader>
          <DialogTitle>
            {integration.displayName} in {editor.editor}
          </DialogTitle>
          <DialogDescription>
            Tesselyn adds the model to {integration.displayName}’s own config, with a key of its own, and can take it
            back out.
          </DialogDescription>
        </DialogHeader>
        {result === null ? (
          <div className="flex flex-col gap-2">
            <Label>Model</Label>
            {offered.length === 0 ? (
              <p className="text-xs text-text-muted">Nothing your devices serve right now speaks its dialect.</p>
            ) : (
              <ChoiceSelect label="Model" placeholder="Choose a model" value={shownModel} onChange={setModel} className="font-mono text-xs">
                {offered.map((entry) => (
                  <option key={entry.name} value={entry.name}>
                    {entry.name}
                  </option>
                ))}
              </ChoiceSelect>
            )}
          </div>
        ) : (
          <div className="flex flex-col gap-1">
            <p className="text-[13px]">Written:</p>
            {result.files.map((file) => (
              <p key={file} className="font-mono text-xs break-all">
                {file}
              </p>
            ))}
            {result.note && <p className="text-xs text-text-muted">{result.note}</p>}
          </div>
        )}
        {failure && (
          <Alert variant="destructive">
            <AlertDescription>{failure}</AlertDescription>
          </Alert>
        )}
        <DialogFooter>
          <Button variant="outline" onClick={onClose}>
            {result === null ? "Cancel" : "Done"}
          </Button>
          {result === null && conflict && (
            <Button variant="outline" disabled={disabled} onClick={() => void write(true)}>
              Replace my edits
            </Button>
          )}
          {result === null && (
            <Button disabled={disabled} onClick={() => void write(false)}>
              {editor.applied ? "Switch model" : `Add to ${editor.editor}`}
            </Button>
          )}
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
