import { Dialog, DialogContent, DialogDescription, DialogHeader, DialogTitle } from "@/core/ui/dialog";
import { Tabs, TabsContent, TabsList, TabsTrigger } from "@/core/ui/tabs";
import { CustomTab } from "./CustomTab";
import { ImportTab } from "./ImportTab";
import { RegistryTab } from "./RegistryTab";

export interface AddToolServerDialogProps {
  onClose: () => void;
  /** Reloads the Tools list after an addition. */
  onAdded: () => Promise<void> | void;
}

const tabClass = "max-h-[60vh] overflow-y-auto pr-1";

// Adds tool servers from the MCP Registry, from other applications' configurations, or by hand.
// Each tab keeps its own state while the dialog is open (hidden tabs stay mounted); closing the
// dialog drops it all, typed secrets included.
export function AddToolServerDialog({ onClose, onAdded }: AddToolServerDialogProps) {
  const added = () => void onAdded();
  return (
    <Dialog open onOpenChange={(open) => !open && onClose()}>
      <DialogContent className="sm:max-w-[42rem]">
        <DialogHeader>
          <DialogTitle>Add a tool server</DialogTitle>
          <DialogDescription>
            It is listed here and starts only when an agent first uses it. Nothing is shared until you say so.
          </DialogDescription>
        </DialogHeader>
        <Tabs defaultValue="registry">
          <TabsList>
            <TabsTrigger value="registry">Registry</TabsTrigger>
            <TabsTrigger value="import">Import</TabsTrigger>
            <TabsTrigger value="custom">Custom</TabsTrigger>
          </TabsList>
          <TabsContent value="registry" forceMount className={`${tabClass} data-[state=inactive]:hidden`}>
            <RegistryTab onAdded={added} />
          </TabsContent>
          <TabsContent value="import" forceMount className={`${tabClass} data-[state=inactive]:hidden`}>
            <ImportTab onAdded={added} />
          </TabsContent>
          <TabsContent value="custom" forceMount className={`${tabClass} data-[state=inactive]:hidden`}>
            <CustomTab
              onAdded={() => {
                added();
                onClose();
              }}
            />
          </TabsContent>
        </Tabs>
      </DialogContent>
    </Dialog>
  );
}
