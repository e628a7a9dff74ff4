// How the page's canvas maps onto the screen the game sees: the drawing buffer is the canvas'
// CSS size times the device pixel ratio, always; resolution requests set the share of it the 3D
// picture is drawn at (the render scale), so the UI stays at the device's pixels. Touches,
// mouse positions and safe-area insets arrive in CSS pixels.
#pragma once

#include "engine/platform/platform.h"

namespace engine::web {

struct CssBox {
    double width = 0;  // CSS pixels
    double height = 0;
    double pixelRatio = 1;  // device pixels per CSS pixel
};

struct CssInsets {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

struct BufferSize {
    int width = 1;
    int height = 1;
    bool operator==(const BufferSize&) const = default;
};

class CanvasFit {
public:
    // The drawing buffer for the canvas as it is laid out now, at device pixels: at least 1 x 1.
    static BufferSize Buffer(const CssBox& box);
    // The render scale for a requested size on this canvas: the requested share of the buffer
    // (the smaller of the two sides'), at most 1 (a request never raises the resolution past
    // the device's pixels). False, with the scale unchanged, for sizes that are not positive.
    bool Request(const CssBox& box, int width, int height);
    float scale() const { return scale_; }

    // A point in CSS pixels from the canvas' top-left corner, in buffer pixels.
    static void ToBuffer(const CssBox& box, const BufferSize& buffer, double cssX, double cssY,
                         float* x, float* y);
    // The part of the buffer inside the safe-area insets (never less than empty).
    static ScreenRect SafeArea(const CssBox& box, const BufferSize& buffer,
                               const CssInsets& insets);

private:
    float scale_ = 1.0f;
};

}  // namespace engine::web
