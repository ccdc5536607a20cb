// The transcript of an agent session and what the views derive from it.
export type * from "./types";
export { emptyTranscript } from "./state";
export { isTranscriptEventKind, reduceSessionEvent } from "./reduce";
export { applySessionUpdate } from "./sessionUpdate";
export { ownToolKey, ownToolTitles, ownToolDisplayTitle } from "./ownTools";
export { decodeBlobReference, decodeTextOrBlob, displayText, isBlobReference } from "./blob";
export { decodeContentBlock, decodeContentBlocks } from "./content";
export { classifyToolCall, type ToolClass } from "./toolClass";
export { cleanTerminalText } from "./terminalText";
export { rawValueText, toolOutputText } from "./toolOutput";
export { diffHunks, lineCounts, parseUnifiedPatch, type DiffLine, type Hunk, type PatchFile } from "./diffs";
export { filesTouched, type FileTouched } from "./filesTouched";
export { configControls, contextFraction, orderedControls, tokenCount, type ConfigControl } from "./controls";
export { elicitationDefaults, validateElicitationForm, type FormValue } from "./forms";
export { binarySize, relativeToWorkspace, uriLocalPath, uriName } from "./paths";
