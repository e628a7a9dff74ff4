// How much of the ball the camera shows: for balls of scale 1.0, 1.25 (size level 6) and 1.45
// (ten props more), the share of the ball's pixels left visible by the kicker and the rest of the
// scene while it runs (least and mean over a stride) and while the kicker winds up, and at the
// frame of the kick whether the kick leg shows and how far it is from the ball on screen.
// `ball_view [WIDTH HEIGHT [ASSETS]]` (default 540 x 960, the game's assets); draws on headless
// EGL.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/log.h"
#include "engine/backends/gl/gl_backend.h"
#include "game/sim/ball_view.h"

int main(int argc, char** argv) {
    engine::SetConsoleLogLevel(engine::LogLevel::Error);
    const int width = argc > 2 ? std::atoi(argv[1]) : 540;
    const int height = argc > 2 ? std::atoi(argv[2]) : 960;
    const char* assets = argc > 3 ? argv[3] : ROLLKICK_DEFAULT_ASSETS;
    std::string why;
    std::unique_ptr<engine::RenderBackend> gl;
    if (std::unique_ptr<engine::GlContext> context = engine::CreateHeadlessGlContext(&why))
        gl = engine::CreateGlBackend(std::move(context), &why);
    if (!gl) {
        std::fprintf(stderr, "ball_view: no headless GL: %s\n", why.c_str());
        return 1;
    }
    std::printf(
        "ball shown at %d x %d: share of its pixels (run least/mean, wind-up least), and "
        "the kick frame's leg pixels and leg-to-ball gap in pixels\n",
        width, height);
    std::printf("scale  run least  run mean  wind-up least  kick: ball shown  leg px  gap px\n");
    int status = 0;
    for (float scale : {1.0f, 1.25f, 1.45f}) {
        const std::optional<game::PlayedView> v =
            game::PlayBallView(assets, width, height, scale, *gl);
        if (!v) {
            std::printf("%5.2f  no run to the kick\n", scale);
            status = 1;
            continue;
        }
        std::printf("%5.2f  %8.1f%%  %7.1f%%  %12.1f%%  %15.1f%%  %6d  %6s\n", scale,
                    100.0f * v->runLeast, 100.0f * v->runMean, 100.0f * v->windUpLeast,
                    100.0f * v->kick.share(), v->kick.partVisible,
                    v->kick.partToBall ? std::to_string(*v->kick.partToBall).c_str() : "none");
    }
    return status;
}
