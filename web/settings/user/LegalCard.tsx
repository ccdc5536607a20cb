// Who provides the program, and its terms, privacy policy and licences.
import { legalName, privacyUrl, termsUrl } from "@/core/product/productSettings";
import { openUrl } from "@/core/host/opener";
import { FaintNote, SectionCard } from "@/core/ui/small-parts";
import { Button } from "@/core/ui/button";
import { openLicences } from "@/core/host/openLicences";

export function LegalCard() {
  return (
    <SectionCard className="flex flex-col gap-1.5">
      <FaintNote text="Legal" />
      <p className="max-w-[62ch] text-xs leading-[1.6] text-text-muted">
        Tesselyn is provided by {legalName} under its terms of service. The privacy policy says what reaches us and what never does.
      </p>
      <div className="flex flex-wrap gap-2.5">
        <Button type="button" variant="boxed" size="snug" onClick={() => void openUrl(termsUrl)}>Terms of service</Button>
        <Button type="button" variant="boxed" size="snug" onClick={() => void openUrl(privacyUrl)}>Privacy policy</Button>
        <Button type="button" variant="boxed" size="snug" onClick={() => void openLicences()}>Open-source licences</Button>
      </div>
    </SectionCard>
  );
}
