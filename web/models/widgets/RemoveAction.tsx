import { Button } from "@/core/ui/button";

// The red text button that removes a model from a disk.
export function RemoveAction({ onClick }: { onClick: () => void }) {
  return (
    <Button type="button" variant="remove" size="inline" onClick={onClick}>
      Remove
    </Button>
  );
}
