// Registers the renderer's components (MeshRenderer, Light) by name, so data files can use them.
// Safe to call more than once.
//
//   {"type": "MeshRenderer", "fields": {
//       "mesh": "Sphere",                      // a built-in shape, or a mesh file's resource path
//       "material": {"color": [1, 0.3, 0.2],   // or "#ff4d33"
//                    "secondColor": "#ffffff", "pattern": "Stripes", "patternScale": 4,
//                    "gloss": 0.6, "metallic": 0, "emission": [0, 0, 0], "emissionStrength": 1,
//                    "shading": "Smooth", "castShadows": true, "receiveShadows": true}}}
//   {"type": "Light", "fields": {"type": "Directional", "color": [1, 0.95, 0.85],
//                                "intensity": 1.1, "shadows": true, "shadowStrength": 0.7}}
//
// A bad value (unknown name, a colour channel outside 0..1, a number out of range, an unknown
// material key) is refused with one warning; the rest of the component still loads.
#pragma once

namespace engine {

void RegisterRenderTypes();

}  // namespace engine
