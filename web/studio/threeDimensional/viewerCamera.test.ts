import { describe, expect, it } from "vitest";
import { cameraOffset, clipPlanes, dragOrbit, fitDistance, initialOrbit, wheelOrbit, type Orbit } from "./viewerCamera";

const dragged = (dy: number, times: number) => {
  let orbit = initialOrbit();
  for (let i = 0; i < times; i += 1) orbit = dragOrbit(orbit, 0, dy);
  return orbit;
};
const wheeled = (deltaY: number, times: number) => {
  let orbit = initialOrbit();
  for (let i = 0; i < times; i += 1) orbit = wheelOrbit(orbit, deltaY);
  return orbit;
};

describe("the orbit camera", () => {
  it.each([
    ["a long drag downwards", dragged(40, 50).pitch, 1.45],
    ["a long drag upwards", dragged(-40, 50).pitch, -1.45],
    ["a short drag downwards", dragged(10, 1).pitch, 0.35 + 0.08],
    ["many notches towards the model", wheeled(-120, 100).zoom, 8],
    ["many notches away", wheeled(120, 100).zoom, 0.3],
    ["one notch towards the model", wheeled(-3, 1).zoom, 1.1],
    ["one notch away", wheeled(53, 1).zoom, 0.9],
    ["a wheel event without vertical movement", wheeled(0, 1).zoom, 1],
  ])("%s ends at %d", (_what, value, expected) => {
    expect(value).toBeCloseTo(expected, 10);
  });

  it("turns the model left when dragged right and leaves the zoom alone", () => {
    const orbit = dragOrbit(initialOrbit(), 100, 0);
    expect(orbit).toEqual({ yaw: 0.6 - 0.8, pitch: 0.35, zoom: 1 });
  });

  it.each([
    [{ yaw: 0, pitch: 0, zoom: 1 }, 2.6, [0, 0, 2.6]],
    [{ yaw: Math.PI / 2, pitch: 0, zoom: 2 }, 2.6, [1.3, 0, 0]],
    // A pitch beyond the limit is placed at the limit.
    [{ yaw: 0, pitch: 3, zoom: 1 }, 1, [0, Math.sin(1.45), Math.cos(1.45)]],
  ] as [Orbit, number, number[]][])("places the camera for %o at distance %d", (orbit, distance, expected) => {
    cameraOffset(orbit, distance).forEach((value, axis) => expect(value).toBeCloseTo(expected[axis]!, 10));
  });

  it.each([
    [1, 2.6, 0.026, 260],
    [0, 0.0026, 0.000026, 0.26],
    [-1, 0.0026, 0.000026, 0.26],
  ])("fits a model of radius %d at distance %d", (radius, distance, near, far) => {
    expect(fitDistance(radius)).toBeCloseTo(distance, 10);
    expect(clipPlanes(fitDistance(radius)).near).toBeCloseTo(near, 10);
    expect(clipPlanes(fitDistance(radius)).far).toBeCloseTo(far, 10);
  });
});
