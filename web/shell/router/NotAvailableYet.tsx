// What a screen that is not part of this build yet shows in its place.
export function NotAvailableYet({ name }: { name: string }) {
  return (
    <div className="flex h-full items-center justify-center p-8" data-testid="not-available" data-screen={name}>
      <div className="flex max-w-[52ch] flex-col items-center gap-1 text-center">
        <div className="text-[15px] font-semibold">{name}</div>
        <div className="text-[13px] text-text-muted">not available yet</div>
      </div>
    </div>
  );
}
