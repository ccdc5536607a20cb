// The drawing side of the model viewer, with three.js: this module and the library form a chunk
// of their own, fetched only when a model is first shown.
import { Box3, Color, DirectionalLight, PerspectiveCamera, Scene, Sphere, TextureLoader, Vector3, WebGLRenderer } from "three";
import { GLTFLoader } from "three/addons/loaders/GLTFLoader.js";
import { rewriteGlbWebpTextures } from "./rewriteGlbWebpTextures";
import { roomEnvironment } from "./roomEnvironment";
import {
  clipPlanes,
  cameraOffset,
  DISTANCE_BEFORE_MODEL,
  dragOrbit,
  FIELD_OF_VIEW_DEGREES,
  fitDistance,
  initialOrbit,
  wheelOrbit,
} from "./viewerCamera";

export type ViewerState = "loading" | "ready" | "failed";

// Embedded textures are read through picture elements on object addresses, which the window's
// content policy allows for pictures, rather than fetched, which it does not.
function readTexturesAsPictures(loader: GLTFLoader) {
  loader.register((parser) => {
    (parser as unknown as { textureLoader: TextureLoader }).textureLoader = new TextureLoader(parser.options.manager);
    return { name: "tesselyn_texture_pictures" };
  });
}

/** The model's bytes as the loader takes them: read, and with WebP pictures rewritten. */
async function readModel(bytes: Blob | Uint8Array): Promise<Uint8Array<ArrayBuffer>> {
  const received = bytes instanceof Blob ? new Uint8Array(await bytes.arrayBuffer()) : bytes;
  const rewritten = await rewriteGlbWebpTextures(received);
  // The loader keeps the buffer: it gets one of its own, which a rewritten model already is.
  return rewritten === received ? received.slice() : (rewritten as Uint8Array<ArrayBuffer>);
}

function parseModel(own: Uint8Array<ArrayBuffer>) {
  const loader = new GLTFLoader();
  readTexturesAsPictures(loader);
  return loader.parseAsync(own.buffer, "");
}

/**
 * Shows the model in the box; returns the tear-down. `onLost` is called when the browser takes
 * the drawing context away after the model was shown (it keeps only so many alive at once);
 * a loss before then ends in "failed".
 */
export function startGlbView(
  box: HTMLElement,
  bytes: Blob | Uint8Array,
  backdrop: string,
  onState: (state: ViewerState) => void,
  onLost: () => void = () => undefined,
): () => void {
  let renderer: WebGLRenderer;
  try {
    renderer = new WebGLRenderer({ antialias: true, alpha: false });
  } catch {
    onState("failed");
    return () => undefined;
  }
  let tornDown = false;
  // Reading the bytes, and converting any WebP pictures in workers, go on while this thread
  // waits for the environment's shader work below.
  const reading = readModel(bytes);
  renderer.setPixelRatio(window.devicePixelRatio);
  renderer.setClearColor(new Color(backdrop));
  const canvas = renderer.domElement;
  canvas.style.display = "block";
  canvas.style.width = "100%";
  canvas.style.height = "100%";
  box.prepend(canvas);

  const environment = roomEnvironment(renderer);
  const scene = new Scene();
  scene.environment = environment.texture;
  const light = new DirectionalLight(0xffffff, 1.4);
  light.position.set(2, 3, 2);
  scene.add(light);
  const { near, far } = clipPlanes(1);
  const camera = new PerspectiveCamera(FIELD_OF_VIEW_DEGREES, 1, near, far);
  const target = new Vector3();
  let orbit = initialOrbit();
  let distance = DISTANCE_BEFORE_MODEL;

  let frame = 0;
  const redraw = () => {
    if (frame !== 0) return;
    frame = requestAnimationFrame(() => {
      frame = 0;
      if (tornDown) return;
      const [x, y, z] = cameraOffset(orbit, distance);
      camera.position.set(target.x + x, target.y + y, target.z + z);
      camera.lookAt(target);
      renderer.render(scene, camera);
      // Drawn with: the shader work is done, and reading the environment back waits for little.
      if (shown) environment.keep();
    });
  };
  const resize = () => {
    const width = box.clientWidth || 1;
    const height = box.clientHeight || 1;
    renderer.setSize(width, height, false);
    camera.aspect = width / height;
    camera.updateProjectionMatrix();
    redraw();
  };
  const observer = new ResizeObserver(resize);
  observer.observe(box);

  let dragFrom: { x: number; y: number } | null = null;
  const onDown = (event: PointerEvent) => {
    dragFrom = { x: event.clientX, y: event.clientY };
    canvas.setPointerCapture(event.pointerId);
  };
  const onMove = (event: PointerEvent) => {
    if (dragFrom === null) return;
    orbit = dragOrbit(orbit, event.clientX - dragFrom.x, event.clientY - dragFrom.y);
    dragFrom = { x: event.clientX, y: event.clientY };
    redraw();
  };
  const onUp = () => void (dragFrom = null);
  const onWheel = (event: WheelEvent) => {
    event.preventDefault();
    orbit = wheelOrbit(orbit, event.deltaY);
    redraw();
  };
  canvas.addEventListener("pointerdown", onDown);
  canvas.addEventListener("pointermove", onMove);
  canvas.addEventListener("pointerup", onUp);
  canvas.addEventListener("wheel", onWheel, { passive: false });
  let shown = false;
  const onContextLost = () => {
    if (tornDown) return;
    if (shown) onLost();
    else onState("failed");
  };
  canvas.addEventListener("webglcontextlost", onContextLost);

  reading.then(parseModel).then(
    (model) => {
      if (tornDown) return;
      model.scene.traverse((object) => void (object.frustumCulled = false));
      scene.add(model.scene);
      const bounds = new Box3().setFromObject(model.scene);
      bounds.getCenter(target);
      distance = fitDistance(bounds.getBoundingSphere(new Sphere()).radius);
      const planes = clipPlanes(distance);
      camera.near = planes.near;
      camera.far = planes.far;
      shown = true;
      onState("ready");
      resize();
    },
    () => {
      if (!tornDown) onState("failed");
    },
  );

  return () => {
    tornDown = true;
    if (frame !== 0) cancelAnimationFrame(frame);
    observer.disconnect();
    canvas.removeEventListener("pointerdown", onDown);
    canvas.removeEventListener("pointermove", onMove);
    canvas.removeEventListener("pointerup", onUp);
    canvas.removeEventListener("wheel", onWheel);
    canvas.removeEventListener("webglcontextlost", onContextLost);
    environment.dispose();
    renderer.dispose();
    // The context is freed now, not when the canvas is collected: the browser counts live
    // contexts and takes the oldest away from a viewer still in use beyond its limit.
    renderer.forceContextLoss();
    canvas.remove();
  };
}
