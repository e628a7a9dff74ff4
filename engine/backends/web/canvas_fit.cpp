/*
 * Converts a canvas measured in CSS pixels into buffer sizes, points and a safe rectangle in
 * buffer pixels. Layout sizes, insets and the pixel ratio are filtered first, so a canvas without
 * a size gives a 1 x 1 buffer and points at 0 instead of a division by zero. Only Request changes
 * state, the render scale.
 */
#include "engine/backends/web/canvas_fit.h"

#include <algorithm>
#include <cmath>

namespace engine::web {
namespace {

// Non-finite or negative layout values (a canvas not laid out yet) count as nothing.
double Usable(double value) {
    return std::isfinite(value) && value > 0 ? value : 0.0;
}

double DevicePixels(const CssBox& box, double css) {
    // An unusable ratio counts as 1. At ratio 3, 390 CSS pixels become 1170.
    const double ratio = Usable(box.pixelRatio) > 0 ? box.pixelRatio : 1.0;
    return Usable(css) * ratio;
}

int AtLeastOne(double pixels) {
    // Past any real screen: keeps the conversion defined for absurd layouts.
    constexpr double kLargest = 16384.0;
    return static_cast<int>(std::clamp(std::round(pixels), 1.0, kLargest));
}

}  // namespace

BufferSize CanvasFit::Buffer(const CssBox& box) {
    return {AtLeastOne(DevicePixels(box, box.width)), AtLeastOne(DevicePixels(box, box.height))};
}

bool CanvasFit::Request(const CssBox& box, int width, int height) {
    if (width <= 0 || height <= 0) return false;
    const BufferSize full = Buffer(box);
    // Buffer returns at least 1 on each side, so the division is defined. Asking for 500 x 1500 on
    // a 1000 x 2000 buffer gives shares 0.5 and 0.75, so the scale is 0.5.
    const double share = std::min(static_cast<double>(width) / full.width,
                                  static_cast<double>(height) / full.height);
    scale_ = static_cast<float>(std::min(share, 1.0));
    return true;
}

void CanvasFit::ToBuffer(const CssBox& box, const BufferSize& buffer, double cssX, double cssY,
                         float* x, float* y) {
    const double width = Usable(box.width), height = Usable(box.height);
    *x = width > 0 ? static_cast<float>(cssX * buffer.width / width) : 0.0f;
    *y = height > 0 ? static_cast<float>(cssY * buffer.height / height) : 0.0f;
}

ScreenRect CanvasFit::SafeArea(const CssBox& box, const BufferSize& buffer,
                               const CssInsets& insets) {
    float left = 0, top = 0, right = 0, bottom = 0;
    ToBuffer(box, buffer, Usable(insets.left), Usable(insets.top), &left, &top);
    // ToBuffer scales without an offset, so it converts the right and bottom distances too.
    ToBuffer(box, buffer, Usable(insets.right), Usable(insets.bottom), &right, &bottom);
    // Rounding up keeps partly covered pixels out: on a buffer 100 wide, insets of 10.2 and 5.5
    // give x 11 and width 83.
    const int x = std::min(static_cast<int>(std::ceil(left)), buffer.width);
    const int y = std::min(static_cast<int>(std::ceil(top)), buffer.height);
    const int width = std::max(buffer.width - x - static_cast<int>(std::ceil(right)), 0);
    const int height = std::max(buffer.height - y - static_cast<int>(std::ceil(bottom)), 0);
    return {x, y, width, height};
}

}  // namespace engine::web
