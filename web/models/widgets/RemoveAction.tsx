// The red text button that removes a model from a disk.
export function RemoveAction({ onClick }: { onClick: () => void }) {
  return (
    <button type="button" className="shrink-0 text-xs text-red" onClick={onClick}>
      Remove
    </button>
  );
}
