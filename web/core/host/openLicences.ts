// Opens the licences of the software the program ships: the notices file beside the program,
// or the licences page when that cannot be opened (also in a plain browser).
import { openPathWithSystem, resourcePath } from "@/core/bridge/guest";
import { licencesUrl } from "@/core/product/productSettings";
import { openUrl } from "@/core/host/opener";

export const NOTICES_FILE = "THIRD_PARTY_NOTICES.txt";

export async function openLicences(): Promise<void> {
  try {
    await openPathWithSystem(await resourcePath(NOTICES_FILE));
  } catch {
    await openUrl(licencesUrl);
  }
}
