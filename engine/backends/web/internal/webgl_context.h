#pragma once

#include <memory>
#include <string>

#include "engine/backends/gl/gl_backend.h"

namespace engine::web {

// The canvas' WebGL2 context for the GL backend: no built-in antialiasing (the renderer smooths
// edges itself), no depth or stencil on the page's picture (the renderer draws into its own
// targets and copies the result), opaque. None, with *error, without WebGL2.
std::unique_ptr<GlContext> CreateCanvasGlContext(const std::string& canvas, std::string* error);
// Turns on the current context's KHR_parallel_shader_compile: whether the browser has it (then
// a program's build can be asked after without waiting for it).
bool EnableParallelShaderBuilds();

}  // namespace engine::web
