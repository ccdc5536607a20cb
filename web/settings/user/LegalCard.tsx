// Who provides the program, and its terms, privacy policy and licences.
import { legalName, privacyUrl, termsUrl } from "@/core/product/productSettings";
import { openUrl } from "@/core/host/opener";
import { FaintNote, SectionCard } from "@/core/ui/small-parts";
import { SmallAction } from "@/core/ui/small-action";
import { openLicences } from "@/core/host/openLicences";

export function LegalCard() {
  return (
    <SectionCard className="flex flex-col gap-1.5">
      <FaintNote text="Legal" />
      <p className="max-w-[62ch] text-xs leading-[1.6] text-text-muted">
        Tesselyn is provided by {legalName} under its terms of service. The privacy policy says what reaches us and what never does.
      </p>
      <div className="flex flex-wrap gap-2.5">
        <SmallAction label="Terms of service" onClick={() => void openUrl(termsUrl)} />
        <SmallAction label="Privacy policy" onClick={() => void openUrl(privacyUrl)} />
        <SmallAction label="Open-source licences" onClick={() => void openLicences()} />
      </div>
    </SectionCard>
  );
}
