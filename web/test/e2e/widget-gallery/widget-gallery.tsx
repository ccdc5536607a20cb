import { useEffect, useState, type ReactNode } from "react";
import { MoreHorizontalIcon, PlusIcon, TrashIcon } from "lucide-react";
import { InstallPlanDialog } from "@/core/install-plan/install-plan-dialog";
import { Alert, AlertDescription } from "@/core/ui/alert";
import { Badge } from "@/core/ui/badge";
import { Button } from "@/core/ui/button";
import { Card, CardAction, CardContent, CardDescription, CardHeader, CardTitle } from "@/core/ui/card";
import { Checkbox } from "@/core/ui/checkbox";
import { ComposerField } from "@/core/ui/composer-field";
import { ConfirmDialog } from "@/core/ui/confirm-dialog";
import { ConnectingVeil } from "@/core/ui/connecting-veil";
import { CopyField } from "@/core/ui/copy";
import {
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuLabel,
  DropdownMenuSeparator,
  DropdownMenuTrigger,
} from "@/core/ui/dropdown-menu";
import { Input } from "@/core/ui/input";
import { Label } from "@/core/ui/label";
import { Progress } from "@/core/ui/progress";
import { QualityPicker, type Quality } from "@/core/ui/quality-picker";
import { SaveCopyButton } from "@/core/ui/save-copy-button";
import { ScreenFrame } from "@/core/ui/screen-frame";
import { Select, SelectContent, SelectGroup, SelectItem, SelectLabel, SelectTrigger, SelectValue } from "@/core/ui/select";
import { FaintNote, Meter, SectionCard } from "@/core/ui/small-parts";
import { Switch } from "@/core/ui/switch";
import { TabPills } from "@/core/ui/tab-pills";
import { Table, TableBody, TableCell, TableHead, TableHeader, TableRow } from "@/core/ui/table";
import { Tabs, TabsContent, TabsList, TabsTrigger } from "@/core/ui/tabs";
import { Textarea } from "@/core/ui/textarea";
import { Tooltip, TooltipContent, TooltipTrigger } from "@/core/ui/tooltip";
import { Wordmark } from "@/core/ui/wordmark";

const buttonVariants = ["default", "destructive", "outline", "secondary", "ghost", "link"] as const;
const buttonSizes = ["xs", "sm", "default", "lg"] as const;

function Row({ label, children }: { label: string; children: ReactNode }) {
  return (
    <div className="flex flex-col gap-2">
      <FaintNote text={label} />
      <div className="flex flex-wrap items-center gap-3">{children}</div>
    </div>
  );
}

export function WidgetGallery() {
  const [tab, setTab] = useState("widgets");
  const [pill, setPill] = useState("Images");
  const [quality, setQuality] = useState<Quality>("balanced");
  const [toggle, setToggle] = useState(true);
  const [text, setText] = useState("");
  const [veil, setVeil] = useState(false);
  const [confirming, setConfirming] = useState(false);
  const [installStep, setInstallStep] = useState<number | null>(null);

  useEffect(() => {
    if (!veil) return;
    const hide = setTimeout(() => setVeil(false), 2_000);
    return () => clearTimeout(hide);
  }, [veil]);

  return (
    <div className="relative h-screen">
      <ScreenFrame
        title="Widgets"
        description="Every shared widget in both themes; switch the system theme to see the light set."
        back={{ label: "Back", action: () => setTab("widgets") }}
        actions={<Button size="sm">Action</Button>}
        tabs={[
          { value: "widgets", label: "Widgets" },
          { value: "own", label: "Own components" },
        ]}
        selectedTab={tab}
        onSelectTab={setTab}
      >
        {tab === "widgets" ? (
          <div className="flex flex-col gap-6">
            <Row label="buttons">
              {buttonVariants.map((variant) => (
                <Button key={variant} variant={variant}>
                  {variant}
                </Button>
              ))}
              <Button disabled>disabled</Button>
            </Row>
            <Row label="sizes">
              {buttonSizes.map((size) => (
                <Button key={size} size={size} variant="outline">
                  <PlusIcon />
                  {size}
                </Button>
              ))}
              <Button size="icon" variant="outline" aria-label="More">
                <MoreHorizontalIcon />
              </Button>
            </Row>
            <Row label="select, menu, tooltip">
              <Select defaultValue="studio">
                <SelectTrigger className="w-48">
                  <SelectValue />
                </SelectTrigger>
                <SelectContent>
                  <SelectGroup>
                    <SelectLabel>Devices</SelectLabel>
                    <SelectItem value="studio">studio</SelectItem>
                    <SelectItem value="laptop">laptop</SelectItem>
                  </SelectGroup>
                </SelectContent>
              </Select>
              <DropdownMenu>
                <DropdownMenuTrigger asChild>
                  <Button variant="outline">Menu</Button>
                </DropdownMenuTrigger>
                <DropdownMenuContent>
                  <DropdownMenuLabel>Session</DropdownMenuLabel>
                  <DropdownMenuItem>Open</DropdownMenuItem>
                  <DropdownMenuSeparator />
                  <DropdownMenuItem variant="destructive">
                    <TrashIcon />
                    Forget
                  </DropdownMenuItem>
                </DropdownMenuContent>
              </DropdownMenu>
              <Tooltip>
                <TooltipTrigger asChild>
                  <Button variant="ghost">Hover me</Button>
                </TooltipTrigger>
                <TooltipContent>Appears at once</TooltipContent>
              </Tooltip>
            </Row>
            <Row label="form controls">
              <div className="flex w-64 flex-col gap-2">
                <Label htmlFor="gallery-input">Folder</Label>
                <Input id="gallery-input" placeholder="~/code" />
              </div>
              <Textarea aria-label="Notes" rows={2} className="w-48" placeholder="What happened?" />
              <Textarea look="code" aria-label="Arguments" rows={2} defaultValue="--port 0" />
              <Switch defaultChecked />
              <Switch size="sm" />
              <Checkbox defaultChecked aria-label="Checked" />
              <Progress value={62} className="w-48" />
            </Row>
            <Row label="badges and alerts">
              {(["default", "secondary", "destructive", "outline", "ghost", "link"] as const).map((variant) => (
                <Badge key={variant} variant={variant}>
                  {variant}
                </Badge>
              ))}
              <Alert className="w-80">
                <AlertDescription>An ordinary notice.</AlertDescription>
              </Alert>
              <Alert variant="destructive" className="w-80">
                <AlertDescription>Something went wrong.</AlertDescription>
              </Alert>
            </Row>
            <Card className="max-w-xl">
              <CardHeader>
                <CardTitle>Card</CardTitle>
                <CardDescription>With a table inside</CardDescription>
                <CardAction>
                  <Button size="sm" variant="outline">
                    Action
                  </Button>
                </CardAction>
              </CardHeader>
              <CardContent>
                <Table>
                  <TableHeader>
                    <TableRow>
                      <TableHead>Model</TableHead>
                      <TableHead>Size</TableHead>
                    </TableRow>
                  </TableHeader>
                  <TableBody>
                    <TableRow>
                      <TableCell>qwen3:8b</TableCell>
                      <TableCell>5.2 GB</TableCell>
                    </TableRow>
                    <TableRow>
                      <TableCell>whisper-large</TableCell>
                      <TableCell>3.1 GB</TableCell>
                    </TableRow>
                  </TableBody>
                </Table>
              </CardContent>
            </Card>
            <Tabs defaultValue="one">
              <TabsList variant="line">
                <TabsTrigger value="one">Line one</TabsTrigger>
                <TabsTrigger value="two">Line two</TabsTrigger>
              </TabsList>
              <TabsContent value="one">First panel</TabsContent>
              <TabsContent value="two">Second panel</TabsContent>
            </Tabs>
          </div>
        ) : (
          <div className="flex flex-col gap-6">
            <Wordmark width={240} />
            <Row label="pills and quality">
              <TabPills tabs={["Images", "Video", "3D", "Music"]} selected={pill} onSelect={setPill} />
              <div className="w-[28rem]">
                <QualityPicker quality={quality} enabled onPick={setQuality} />
              </div>
            </Row>
            <SectionCard>
              <div className="flex flex-wrap items-center gap-3">
                <Switch look="toggle" checked={toggle} onCheckedChange={setToggle} aria-label="Toggle" />
                <Meter fraction={0.72} colour="var(--online)" />
                <Meter fraction={0.97} colour="#F87171" />
                <span className="pill bg-surface-raised">pill</span>
                <span className="grade-dot" style={{ background: "#34D399" }} />
                <Button variant="quiet" size="tiny">
                  Quiet
                </Button>
                <Button variant="faint" size="inline">
                  Faint
                </Button>
                <Button variant="danger" size="compact">
                  Danger
                </Button>
                <Button variant="danger-filled" size="compact">
                  Danger, filled
                </Button>
                <Button variant="main" size="send">
                  Main
                </Button>
                <Button variant="main" size="form" data-look="main">
                  Main, form
                </Button>
                <Button variant="main" size="form" data-look="main, unavailable" disabled>
                  Main, unavailable
                </Button>
                <Button variant="raised" size="form" data-look="raised">
                  Raised
                </Button>
                <Button variant="bordered" size="form" data-look="bordered">
                  Bordered
                </Button>
                <Button variant="boxed" size="snug" data-look="boxed">
                  Boxed
                </Button>
              </div>
            </SectionCard>
            <CopyField value="tsl_live_0123456789abcdef" />
            <CopyField multiline value={"first line of a long value\nsecond line"} />
            <SaveCopyButton fileName="gallery.txt" getBlob={async () => new Blob(["from the gallery"])} />
            <div className="flex max-w-xl">
              <ComposerField value={text} onChange={setText} maxLines={6} placeholder="Ask anything" onSubmit={() => setText("")} />
            </div>
            <Row label="dialogs and veil">
              <Button variant="destructive" onClick={() => setConfirming(true)}>
                Confirm dialog
              </Button>
              <Button variant="outline" onClick={() => setInstallStep(0)}>
                Install-plan dialog
              </Button>
              <Button variant="outline" onClick={() => setVeil(true)}>
                Show veil for 2 s
              </Button>
            </Row>
          </div>
        )}
      </ScreenFrame>
      <ConnectingVeil visible={veil} />
      {confirming && (
        <ConfirmDialog
          title="Forget this session?"
          description="Its transcript stays on the device that ran it."
          confirmLabel="Forget"
          onConfirm={() => new Promise((_, reject) => setTimeout(() => reject(new Error('agent answered 409 on /x: {"error":"still running"}')), 800))}
          onClose={() => setConfirming(false)}
        />
      )}
      {installStep !== null && (
        <InstallPlanDialog
          title="Install Example"
          plan={{
            manager: "npm",
            command: "npm install -g example",
            available: true,
            vendorUrl: "",
            refusal: "",
            steps: [
              { display: "node --version", found: true },
              { display: "npm install -g example@1.2.3", found: false },
            ],
          }}
          job={
            installStep === 0
              ? null
              : {
                  phase: installStep >= 3 ? "succeeded" : "running",
                  command: "",
                  step: installStep,
                  stepCount: 2,
                  outputTail: "added 12 packages in 3s",
                  failureReason: "",
                }
          }
          onRun={async () => {
            for (let step = 1; step <= 3; step++) setTimeout(() => setInstallStep(step), step * 700);
          }}
          onClose={() => setInstallStep(null)}
        />
      )}
    </div>
  );
}
