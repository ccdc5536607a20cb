// Terms, privacy policy and open-source licences, under the sign-in and account screens.
import { privacyUrl, termsUrl } from "@/core/product/productSettings";
import { openUrl } from "@/core/host/opener";
import { openLicences } from "@/core/host/openLicences";
import { Button } from "@/core/ui/button";

function LegalLink({ label, onClick }: { label: string; onClick: () => void }) {
  return (
    <Button type="button" variant="underlined" size="flow" onClick={onClick}>
      {label}
    </Button>
  );
}

const Dot = () => <span aria-hidden>·</span>;

export function LegalLinks() {
  return (
    <div className="flex items-center justify-center gap-2 text-xs text-text-faint" data-testid="legal-links">
      <LegalLink label="Terms" onClick={() => void openUrl(termsUrl)} />
      <Dot />
      <LegalLink label="Privacy" onClick={() => void openUrl(privacyUrl)} />
      <Dot />
      <LegalLink label="Open-source licences" onClick={() => void openLicences()} />
    </div>
  );
}
