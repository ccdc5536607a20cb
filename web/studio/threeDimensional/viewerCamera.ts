// The orbit camera of the model viewer: where it sits for a yaw, pitch and zoom, and how dragging
// and the wheel move it. Kept apart from the renderer so the limits can be checked without WebGL.

export const FIELD_OF_VIEW_DEGREES = 40;
export const PITCH_LIMIT = 1.45;
export const ZOOM_MIN = 0.3;
export const ZOOM_MAX = 8;
/** Radians turned per pixel dragged. */
export const TURN_RATE = 0.008;
/** The camera distance at zoom 1 before a model is loaded. */
export const DISTANCE_BEFORE_MODEL = 2.4;

export interface Orbit {
  yaw: number;
  pitch: number;
  zoom: number;
}

export const initialOrbit = (): Orbit => ({ yaw: 0.6, pitch: 0.35, zoom: 1 });

const clamp = (value: number, low: number, high: number) => Math.min(high, Math.max(low, value));

export const clampPitch = (pitch: number) => clamp(pitch, -PITCH_LIMIT, PITCH_LIMIT);
export const clampZoom = (zoom: number) => clamp(zoom, ZOOM_MIN, ZOOM_MAX);

/** A drag by (dx, dy) pixels: right turns the model left, down tips the camera up. */
export function dragOrbit(orbit: Orbit, dx: number, dy: number): Orbit {
  return { ...orbit, yaw: orbit.yaw - TURN_RATE * dx, pitch: clampPitch(orbit.pitch + TURN_RATE * dy) };
}

/** One wheel event: 10 % closer per notch away from the user, 10 % farther towards. */
export function wheelOrbit(orbit: Orbit, deltaY: number): Orbit {
  return { ...orbit, zoom: clampZoom(orbit.zoom * (1 - 0.1 * Math.sign(deltaY))) };
}

/** How far the camera sits at zoom 1 from a model of this bounding-sphere radius. */
export const fitDistance = (radius: number) => Math.max(radius, 0.001) * 2.6;

/** Near and far planes for a camera distance. */
export const clipPlanes = (distance: number) => ({ near: distance / 100, far: distance * 100 });

/** The camera's offset from the target it looks at. */
export function cameraOffset(orbit: Orbit, distance: number): [number, number, number] {
  const pitch = clampPitch(orbit.pitch);
  const d = distance / orbit.zoom;
  return [d * Math.cos(pitch) * Math.sin(orbit.yaw), d * Math.sin(pitch), d * Math.cos(pitch) * Math.cos(orbit.yaw)];
}
