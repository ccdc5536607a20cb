// Time-outs of the request clients, in milliseconds.
export const STANDARD_TIMEOUT_MS = 30_000;
export const SESSION_WRITE_TIMEOUT_MS = 60_000;
export const GATEWAY_WRITE_TIMEOUT_MS = 120_000;
export const TRANSCRIPTION_TIMEOUT_MS = 300_000;
export const REPORT_TIMEOUT_MS = 90_000;
