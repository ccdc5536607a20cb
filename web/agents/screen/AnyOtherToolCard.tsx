import { KeyRoundIcon, LinkIcon } from "lucide-react";
import { useAppStore } from "@/core/store";
import { Button } from "@/core/ui/button";
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from "@/core/ui/card";
import { CopyField } from "@/core/ui/copy";

// For tools that are not agents of the list: the gateway's two base addresses and where keys come from.
export function AnyOtherToolCard() {
  const directory = useAppStore((state) => state.modelDirectory);
  return (
    <Card className="gap-3 py-4">
      <CardHeader className="px-4">
        <CardTitle className="flex items-center gap-2 text-sm">
          <LinkIcon className="size-4" />
          Any other tool
        </CardTitle>
        <CardDescription className="text-xs">
          Continue, Cline, GitHub Copilot, Open WebUI — anything that takes an OpenAI or Anthropic base URL.
        </CardDescription>
      </CardHeader>
      <CardContent className="flex flex-col gap-2 px-4">
        {directory && (
          <>
            <CopyField value={directory.gateway.openAiBaseUrl} />
            <CopyField value={directory.gateway.anthropicBaseUrl} />
          </>
        )}
        <p className="text-xs text-text-muted">
          Use a model’s name from Models as the model, and a key from Settings › API keys.
        </p>
        <Button
          size="sm"
          variant="outline"
          className="w-fit"
          onClick={() => useAppStore.getState().openSettings("keys")}
        >
          <KeyRoundIcon /> Create a key
        </Button>
      </CardContent>
    </Card>
  );
}
