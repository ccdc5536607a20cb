// Set-up, telemetry, downloads, runners and model files, on this device and on another one.
import { asNumberList, asString } from "@/core/records/decode";
import { withWeekHistory } from "../fixtures/devices";
import { bodyJson, json, type RouteContext, type RouteTable } from "../route";
import { ok, onEveryDevice } from "./devices";
import { beginDownload, beginSetup, cancelDownload, catalogModel, removeModelFile } from "../setupProgress";

const field = (context: RouteContext, key: string) => asString(bodyJson(context)[key]);

export const setupRoutes: RouteTable = [
  ...onEveryDevice("GET", "/api/setup", (device) => json(device.setup)),
  ...onEveryDevice("POST", "/api/setup/catalog/refresh", () => ok()),
  ...onEveryDevice("POST", "/api/setup/:modality", (device, context) => {
    const modality = context.params.modality!;
    device.actions.push(`setup ${modality} ${field(context, "model")}`);
    beginSetup(device, modality, field(context, "model"));
    return ok();
  }),
  ...onEveryDevice("POST", "/api/setup/:modality/plan", (device, context) => {
    const model = field(context, "model");
    const entry = catalogModel(device, model);
    const usable = device.setup.hardware.usableMemoryGigabytes;
    const required = (entry?.bytes ?? 0) / 1e9;
    const fits = entry !== undefined && required <= usable;
    return json({
      modality: context.params.modality,
      model,
      modelFileName: "",
      fits,
      refusal: entry === undefined ? `${model} is not in the catalog` : fits ? "" : "not enough memory",
      displaces: fits && device.runners.length > 0 ? [{ Modality: device.runners[0]!.modality, Name: device.runners[0]!.modelIdentifier, Gigabytes: 5.2 }] : [],
      // What runs there must stop first; the daemon writes these keys in either spelling.
      stopFirst: fits
        ? []
        : device.runners.map((runner, index) => {
            const gigabytes = (catalogModel(device, runner.modelIdentifier)?.bytes ?? 5e9) / 1e9;
            return index % 2 === 0
              ? { modality: runner.modality, name: runner.modelIdentifier, gigabytes }
              : { Modality: runner.modality, Name: runner.modelIdentifier, Gigabytes: gigabytes };
          }),
      requiredGigabytes: required,
      usableGigabytes: usable,
      downloadGigabytes: required,
      estimatedMinutes: Math.ceil(required / 2),
      summary: fits ? `${entry!.name} fits next to what runs now.` : "It does not fit.",
    });
  }),
  ...onEveryDevice("POST", "/api/setup/:modality/dismiss", (device, context) => {
    delete device.downloads.setups[context.params.modality!];
    return ok();
  }),
  ...onEveryDevice("GET", "/api/telemetry", (device, context) =>
    json(context.query.get("history") === "week" ? withWeekHistory(device.telemetry) : device.telemetry),
  ),
  ...onEveryDevice("POST", "/api/gpus/selection", (device, context) => {
    const chosen = asNumberList(bodyJson(context).selectedGpuIndices);
    device.telemetry = {
      ...device.telemetry,
      selectedGpuIndices: chosen,
      gpus: device.telemetry.gpus.map((gpu) => ({ ...gpu, selected: chosen.length === 0 || chosen.includes(gpu.index) })),
    };
    return json(device.telemetry);
  }),
  ...onEveryDevice("GET", "/api/downloads", (device) => json(device.downloads)),
  ...onEveryDevice("POST", "/api/downloads/dismiss", (device, context) => {
    const modality = field(context, "modality");
    const finished = new Set(["completed", "failed", "canceled"]);
    device.downloads.downloadJobs = device.downloads.downloadJobs.filter(
      (job) => !(finished.has(job.phase) && (modality === "" || job.modality === modality)),
    );
    return ok();
  }),
  ...onEveryDevice("GET", "/api/runners", (device) => json({ runners: device.runners })),
  ...onEveryDevice("POST", "/api/runners/:modality/stop", (device, context) => {
    device.runners = device.runners.filter((runner) => runner.modality !== context.params.modality);
    return ok();
  }),
  ...onEveryDevice("GET", "/api/models", (device) => json(device.models)),
  ...onEveryDevice("POST", "/api/models/download", (device, context) => {
    const modality = field(context, "modality");
    const model = field(context, "model");
    beginDownload(device, modality, model);
    return ok();
  }),
  ...onEveryDevice("POST", "/api/models/download/cancel", (device, context) => {
    const model = field(context, "model");
    return cancelDownload(device, field(context, "modality"), model) ? ok() : json({ error: `no download of ${model}` }, 404);
  }),
  ...onEveryDevice("POST", "/api/models/group/delete", (device, context) => {
    const group = device.models.groups.find((g) => g.identifier === field(context, "model"));
    if (!group) return json({ error: "no such model group" }, 404);
    device.models.groups = device.models.groups.filter((g) => g !== group);
    device.models.models = device.models.models.filter((file) => !group.fileNames.includes(file.fileName));
    return ok();
  }),
  ...onEveryDevice("DELETE", "/api/models/:modality/:fileName", (device, context) => {
    // A folder's name removes the folder with every file inside it.
    const { modality, fileName } = context.params;
    return removeModelFile(device, modality!, fileName!) ? ok() : json({ error: `no file ${fileName}` }, 404);
  }),
];
