// Ends one streaming request early; never reset.
export class CancelToken {
  readonly controller = new AbortController();
  cancelled = false;

  get signal(): AbortSignal {
    return this.controller.signal;
  }

  cancel(): void {
    this.cancelled = true;
    this.controller.abort();
  }
}
