// Registers the renderer's components (MeshRenderer, Light, WorldText) by name, so data files can
// use them.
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
//   {"type": "WorldText", "fields": {"text": "x1.5", "size": 1.2, "color": [1, 1, 1],
//                                    "outlineColor": [0.1, 0.1, 0.2, 1], "outlineWidth": 0.08,
//                                    "bold": true, "facing": "Camera", "fade": [14, 22],
//                                    "font": "Fonts/Rounded"}}
//
// A bad value (unknown name, a colour channel outside 0..1, a number out of range, an unknown
// material key, an unknown font) is refused with one warning; the rest of the component still
// loads.
#pragma once

namespace engine {

class ComponentRegistry;

void RegisterRenderTypes(ComponentRegistry& registry);

}  // namespace engine
