/** An action's failure, in red where the action was taken; nothing without one. */
export function ErrorLine({ error, className = "text-xs" }: { error: string | null | undefined; className?: string }) {
  if (!error) return null;
  return (
    <p role="alert" className={`${className} text-red`}>
      {error}
    </p>
  );
}
