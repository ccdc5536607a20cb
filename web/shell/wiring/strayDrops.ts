// A file dropped where nothing on the page takes it would make the browser open the file in
// place of the page, losing whatever was on screen. Drop zones cancel their own drags; every other
// file drag is refused here, with the "nothing happens" cursor.

const carriesFiles = (event: DragEvent) => Array.from(event.dataTransfer?.types ?? []).includes("Files");

/** Listens on the window for the page's life; the result removes the listeners. */
export function refuseStrayFileDrops(target: Pick<Window, "addEventListener" | "removeEventListener">): () => void {
  const over = (event: DragEvent) => {
    // A drop zone under the pointer has already said it takes the files.
    if (event.defaultPrevented || !carriesFiles(event)) return;
    event.preventDefault();
    if (event.dataTransfer) event.dataTransfer.dropEffect = "none";
  };
  const drop = (event: DragEvent) => {
    if (carriesFiles(event)) event.preventDefault();
  };
  target.addEventListener("dragover", over);
  target.addEventListener("drop", drop);
  return () => {
    target.removeEventListener("dragover", over);
    target.removeEventListener("drop", drop);
  };
}
