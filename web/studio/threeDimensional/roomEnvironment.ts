// The light every model is shown in: the room environment, prefiltered. Prefiltering costs
// software WebGL seconds of shader work, most of a viewer's start, and each viewer draws with a
// context of its own that cannot lend its textures to another. So the first prefiltered
// environment of the page is read back once, and later viewers upload those pixels instead.
import {
  HalfFloatType,
  LinearMipmapLinearFilter,
  LinearSRGBColorSpace,
  PMREMGenerator,
  WebGLCubeRenderTarget,
  type Texture,
  type WebGLRenderer,
} from "three";
import { RoomEnvironment } from "three/addons/environments/RoomEnvironment.js";

/**
 * Cube faces of the prefiltered environment, in texels. The generator's own least size (256)
 * costs software WebGL seconds of shader work per viewer; the 0.04 rad blur leaves nothing
 * finer than about 2 degrees, which a 64-texel face (1.4 degrees a texel) still resolves.
 * The renderer reads the size and the number of levels from the texture itself.
 */
const ENVIRONMENT_FACE = 64;
const BLUR_RADIANS = 0.04;

export class SmallEnvironmentGenerator extends PMREMGenerator {
  _setSize(): void {
    (this as unknown as { _cubeSize: number })._cubeSize = ENVIRONMENT_FACE;
  }
}

/** The prefiltered environment's pixels: per mip level, the six faces' RGBA floats. */
export type EnvironmentPixels = Float32Array[][];

interface MipLevel {
  width: number;
  height: number;
}

/** A cube target laid out as the generator lays out its result: every mip level given, none made by the renderer. */
function environmentTarget(levels: number): WebGLCubeRenderTarget {
  const target = new WebGLCubeRenderTarget(ENVIRONMENT_FACE, {
    minFilter: LinearMipmapLinearFilter,
    generateMipmaps: false,
    type: HalfFloatType,
    colorSpace: LinearSRGBColorSpace,
    depthBuffer: false,
  });
  const mipmaps = target.texture.mipmaps as unknown as MipLevel[];
  for (let level = 0; level < levels; level += 1) mipmaps.push({ width: ENVIRONMENT_FACE >> level, height: ENVIRONMENT_FACE >> level });
  target.texture.name = "PMREM";
  (target.texture as unknown as { isPMREMTexture: boolean }).isPMREMTexture = true;
  return target;
}

/** Reads every face of every level of a prefiltered environment back; null when the context could not. */
export function readEnvironment(renderer: WebGLRenderer, target: WebGLCubeRenderTarget): EnvironmentPixels | null {
  const gl = renderer.getContext() as WebGL2RenderingContext;
  const previous = renderer.getRenderTarget();
  const levels = (target.texture.mipmaps as unknown as MipLevel[]).length;
  const pixels: EnvironmentPixels = [];
  for (let level = 0; level < levels; level += 1) {
    const side = target.width >> level;
    const faces: Float32Array[] = [];
    for (let face = 0; face < 6; face += 1) {
      renderer.setRenderTarget(target, face, level);
      const data = new Float32Array(side * side * 4);
      gl.readPixels(0, 0, side, side, gl.RGBA, gl.FLOAT, data);
      faces.push(data);
    }
    pixels.push(faces);
  }
  renderer.setRenderTarget(previous);
  return gl.getError() === gl.NO_ERROR ? pixels : null;
}

/** A prefiltered environment made from pixels read back from another context. */
export function uploadEnvironment(renderer: WebGLRenderer, pixels: EnvironmentPixels): WebGLCubeRenderTarget {
  const target = environmentTarget(pixels.length);
  renderer.initRenderTarget(target);
  const gl = renderer.getContext() as WebGL2RenderingContext;
  const texture = (renderer.properties.get(target.texture) as { __webglTexture: WebGLTexture }).__webglTexture;
  renderer.state.bindTexture(gl.TEXTURE_CUBE_MAP, texture);
  gl.pixelStorei(gl.UNPACK_FLIP_Y_WEBGL, false);
  gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
  pixels.forEach((faces, level) => {
    const side = ENVIRONMENT_FACE >> level;
    faces.forEach((data, face) => gl.texSubImage2D(gl.TEXTURE_CUBE_MAP_POSITIVE_X + face, level, 0, 0, side, side, gl.RGBA, gl.FLOAT, data));
  });
  renderer.state.unbindTexture();
  return target;
}

let kept: EnvironmentPixels | null = null;

export interface Environment {
  texture: Texture;
  /** Keeps this environment's pixels for later viewers, when none are kept yet; best called once it has been drawn with. */
  keep(): void;
  dispose(): void;
}

/** The room environment for a viewer's renderer: prefiltered here, or uploaded from what an earlier viewer kept. */
export function roomEnvironment(renderer: WebGLRenderer): Environment {
  if (kept !== null) {
    const target = uploadEnvironment(renderer, kept);
    return { texture: target.texture, keep: () => undefined, dispose: () => target.dispose() };
  }
  const generator = new SmallEnvironmentGenerator(renderer);
  const target = generator.fromScene(new RoomEnvironment(), BLUR_RADIANS);
  let tried = false;
  return {
    texture: target.texture,
    keep: () => {
      if (tried || kept !== null) return;
      tried = true;
      kept = readEnvironment(renderer, target);
    },
    dispose: () => {
      generator.dispose();
      target.dispose();
    },
  };
}
