// Registers the effects module's components by name (ParticleSystem with every setting as a
// data-file field), so templates can use them. Safe to call more than once.
//
//   {"type": "ParticleSystem", "fields": {
//       "duration": 1.0, "looping": false, "maxParticles": 80, "rateOverTime": 0,
//       "bursts": [{"time": 0, "count": 40}],
//       "startLifetime": [0.6, 1.0], "startSpeed": [2, 4], "startSize": 0.2,
//       "startRotation": [0, 360], "spin": [-180, 180],
//       "startColors": [[1, 0.9, 0.3], [1, 1, 1, 0.8]],   (or "startColorBetween": [a, b])
//       "shape": "sphere", "radius": 0.3, "coneAngle": 25, "boxSize": [1, 1, 1],
//       "gravity": 0.5, "drag": 1.5, "space": "world",
//       "colorOverLife": [{"time": 0, "color": [1, 1, 1, 1]}, {"time": 1, "color": [1, 1, 1, 0]}],
//       "sizeOverLife": [{"time": 0, "size": 1}, {"time": 1, "size": 0.2}],
//       "seed": 7, "look": "spark", "baseColor": [1, 1, 1], "emissive": 0.8}}
//
// Names: shape point|sphere|hemisphere|cone|box, space world|local,
// look puff|spark|confetti|debris. A value of the wrong JSON type is a template error; a
// value of the right type that the settings check refuses (a negative count, an empty colour
// list, an unknown name) logs one warning and leaves that setting as it was.
#pragma once

namespace engine {

class ComponentRegistry;

void RegisterEffectsTypes(ComponentRegistry& registry);

}  // namespace engine
