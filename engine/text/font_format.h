// Constants of the baked font files (".font" metrics plus a ".png" distance atlas), shared by the
// baker in tools/font_baker and by FontAtlas. engine/text/README.md describes the whole format.
#pragma once

namespace engine::font_format {

// Raised whenever the meaning of a field changes; FontAtlas refuses other versions.
inline constexpr int kVersion = 1;

// Atlas texels hold a signed distance to the glyph outline: byte = kOnEdge + d * 127 / spread,
// d in atlas texels, positive inside, clamped to 0..255. The spread is stored in the file.
inline constexpr int kOnEdge = 128;
inline constexpr float kUnitsPerSpread = 127.0f;

// The atlas file name in a ".font" file is a plain name next to it: at most this long.
inline constexpr int kMaxAtlasNameLength = 128;
// Largest atlas side the engine accepts (the web build's texture limit is far above it).
inline constexpr int kMaxAtlasSize = 4096;

}  // namespace engine::font_format
