// The addresses of the product's own pages and services and the maker's legal name, supplied by
// the build (VITE_TESSELYN_* variables when the web application is built). The defaults name no
// real service; release builds set them.
const env = import.meta.env;

/** The build's https address, or the default when it gave none or something that is not one. */
function httpsAddress(value: unknown, fallback: string): string {
  if (typeof value !== "string") return fallback;
  try {
    return new URL(value).protocol === "https:" ? value : fallback;
  } catch {
    return fallback;
  }
}

const text = (value: unknown, fallback: string) => (typeof value === "string" && value.trim() !== "" ? value.trim() : fallback);

export const productSettings = {
  termsUrl: httpsAddress(env.VITE_TESSELYN_TERMS_URL, "https://tesselyn.example/terms"),
  privacyUrl: httpsAddress(env.VITE_TESSELYN_PRIVACY_URL, "https://tesselyn.example/privacy"),
  licencesUrl: httpsAddress(env.VITE_TESSELYN_LICENCES_URL, "https://tesselyn.example/licences"),
  downloadPageUrl: httpsAddress(env.VITE_TESSELYN_DOWNLOAD_PAGE_URL, "https://tesselyn.example/download"),
  /** The coordination service that enrollment keys belong to by default. */
  coordinatorUrl: httpsAddress(env.VITE_TESSELYN_COORDINATOR_URL, "https://control.tesselyn.example"),
  /** The host name of the web application where enrollment keys are made. */
  webAppHost: text(env.VITE_TESSELYN_WEB_APP_HOST, "app.tesselyn.example"),
  /** The maker, as named in the legal text of the settings page. */
  legalName: text(env.VITE_TESSELYN_LEGAL_NAME, "the Tesselyn maintainers"),
} as const;

export const { termsUrl, privacyUrl, licencesUrl, downloadPageUrl, coordinatorUrl, webAppHost, legalName } =
  productSettings;

/** An address as people read it: without its scheme (and without a lone trailing "/"). */
export const withoutScheme = (address: string) => address.replace(/^[a-z][a-z0-9+.-]*:\/\//i, "").replace(/\/$/, "");
