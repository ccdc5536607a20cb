// Development-only page that shows every shared widget, for checking the look in a browser:
// open /test/e2e/widget-gallery/index.html on the development server. Release builds never include it.
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "@/shell/styles.css";
import { WidgetGallery } from "./widget-gallery";

const container = document.getElementById("root");
if (import.meta.env.DEV && container) {
  createRoot(container).render(
    <StrictMode>
      <WidgetGallery />
    </StrictMode>,
  );
}
