// Ball and kick visibility from flat pictures; see ball_view.h.
#include "game/sim/ball_view.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/engine.h"
#include "engine/render/image.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/scene/object.h"
#include "engine/storage/key_value_store.h"
#include "engine/storage/memory_backend.h"
#include "game/flow/game_manager.h"
#include "game/game_setup.h"
#include "game/level/player_control.h"
#include "game/level/player_follow.h"

namespace game {
namespace {

// Flat colours of the pictures; read back by their strongest channel.
const glm::vec3 kBallColour{1, 0, 0};
const glm::vec3 kPartColour{0, 1, 0};
const glm::vec3 kRestColour{0, 0, 1};

// Walks up the parents from `object`, comparing addresses. The root counts as being under itself,
// so a mesh on the ball's own object is included.
bool IsUnder(const engine::Object& object, const engine::Object& root) {
    for (const engine::Object* at = &object; at; at = at->parent()) {
        if (at == &root) return true;
    }
    return false;
}

// What a pixel of a flat picture shows; None is a pixel where no channel is strong enough.
enum class Pixel : uint8_t { None, Ball, Part, Rest };

// Four bytes per pixel, red first. The flat colours use one full channel each, so a cut at half
// strength tells them apart even if the values come back slightly off.
Pixel Classify(const engine::Image& picture, size_t index) {
    const uint8_t* p = picture.rgba.data() + index * 4;
    if (p[0] > 127) return Pixel::Ball;
    if (p[1] > 127) return Pixel::Part;
    if (p[2] > 127) return Pixel::Rest;
    return Pixel::None;
}

// Smallest Chebyshev distance from a part pixel to a ball pixel: the distance of every pixel
// to the nearest ball pixel in two sweeps over the picture (each pixel from its neighbours
// already swept, one step each, diagonals included), then the least of it under the part.
std::optional<int> Gap(int w, int h, const std::vector<Pixel>& pixels) {
    // Larger than any distance inside the picture, which is at most the longer side minus one. It
    // therefore marks pixels with no ball reached yet, and stays small enough to add 1 to.
    const int far = w + h;
    std::vector<int> distance(pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i)
        distance[i] = pixels[i] == Pixel::Ball ? 0 : far;
    // Offers one pixel the distance of a neighbour plus one step and keeps the smaller. Neighbours
    // outside the picture are skipped, so the sweeps need no special case for the edges.
    auto relax = [&](int x, int y, int dx, int dy) {
        const int xx = x + dx, yy = y + dy;
        if (xx < 0 || xx >= w || yy < 0 || yy >= h) return;
        int& here = distance[static_cast<size_t>(y) * w + x];
        here = std::min(here, distance[static_cast<size_t>(yy) * w + xx] + 1);
    };
    // Down the picture, left to right: the left neighbour and the three above already have their
    // values for this sweep. This carries distances from balls above or to the left.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            for (auto [dx, dy] : {std::pair{-1, 0}, {-1, -1}, {0, -1}, {1, -1}})
                relax(x, y, dx, dy);
        }
    }
    // The mirror image, upwards and right to left, for balls below or to the right. Both sweeps
    // are needed, and each must run in its own direction.
    for (int y = h - 1; y >= 0; --y) {
        for (int x = w - 1; x >= 0; --x) {
            for (auto [dx, dy] : {std::pair{1, 0}, {1, 1}, {0, 1}, {-1, 1}})
                relax(x, y, dx, dy);
        }
    }
    std::optional<int> best;
    for (size_t i = 0; i < pixels.size(); ++i) {
        // Touching pixels give 1, and a part pixel 3 across and 1 down from the nearest ball pixel
        // gives 3. The result stays empty if there is no part pixel or no ball pixel.
        if (pixels[i] == Pixel::Part && distance[i] < far && (!best || distance[i] < *best))
            best = distance[i];
    }
    return best;
}

}  // namespace

// Draws the scene twice through the same renderer: first with a colour for the ball's meshes
// alone, then with the ball, the part and everything else in different colours. Comparing the
// ball's pixels in the two pictures shows how much of it is hidden. An empty result means that one
// of the captures failed.
std::optional<BallView> MeasureBallView(engine::Engine& engine, engine::RenderBackend& backend,
                                        const engine::Object& ball, const engine::Object* part) {
    engine::Renderer& renderer = engine::Renderer::Of(engine);
    engine::Image alone, whole;
    const bool drawn = renderer.CaptureFlat(
                           backend,
                           [&](const engine::MeshRenderer& r) -> std::optional<glm::vec3> {
                               if (IsUnder(r.object(), ball)) return kBallColour;
                               return std::nullopt;
                           },
                           &alone) &&
                       renderer.CaptureFlat(
                           backend,
                           [&](const engine::MeshRenderer& r) -> std::optional<glm::vec3> {
                               // The ball is asked about first, so a part that hangs under the
                               // ball would count as ball.
                               if (IsUnder(r.object(), ball)) return kBallColour;
                               if (part && IsUnder(r.object(), *part)) return kPartColour;
                               return kRestColour;
                           },
                           &whole);
    if (!drawn) return std::nullopt;
    BallView view;
    // One index serves both pictures, which relies on the two captures having the same size.
    const size_t count = static_cast<size_t>(whole.width) * whole.height;
    std::vector<Pixel> pixels(count);
    for (size_t i = 0; i < count; ++i) {
        if (Classify(alone, i) == Pixel::Ball) ++view.ballAlone;
        pixels[i] = Classify(whole, i);
        if (pixels[i] == Pixel::Ball) ++view.ballVisible;
        if (pixels[i] == Pixel::Part) ++view.partVisible;
    }
    // A gap has a meaning only when both are in the picture; otherwise it is left as it was.
    if (view.ballVisible > 0 && view.partVisible > 0)
        view.partToBall = Gap(whole.width, whole.height, pixels);
    return view;
}

std::optional<PlayedView> PlayBallView(const std::filesystem::path& assets, int width, int height,
                                       float scale, engine::RenderBackend& backend) {
    ScenarioOptions options;
    options.assetsFolder = assets;
    options.width = width;
    options.height = height;
    auto host = StartHeadlessGame(options, std::make_unique<engine::KeyValueStore>(
                                               std::make_unique<engine::MemoryBackend>()));
    GameManager& manager = *GameManager::Instance();
    // A fixed step of a sixtieth of a second, so the frame counts below are times: 150 frames are
    // 2.5 seconds.
    const double frame = 1.0 / 60.0;
    // The start-up (its screens, then the first level with the saved skin) is over by then.
    for (int i = 0; i < 150; ++i)
        host->RunFrame(frame);
    LevelController* level = manager.LevelController.get();
    PlayerControl* ball = level ? level->playerControl.get() : nullptr;
    PlayerFollow* kicker = level ? level->playerFollow.get() : nullptr;
    if (!ball || !kicker || !level->finish) return std::nullopt;
    // The size field and the transform are set together so that the play code and the picture
    // agree on the scale.
    ball->size = scale;
    ball->transform().SetLocalScale(glm::vec3(scale));
    manager.IsGameplay = true;
    kicker->StartRun();

    PlayedView played;
    played.scale = scale;
    // Empty when a capture fails, which is kept apart from a share of zero.
    auto share = [&]() -> std::optional<float> {
        const std::optional<BallView> view = MeasureBallView(*host, backend, ball->object());
        return view ? std::optional<float>(view->share()) : std::nullopt;
    };
    // One second of running goes by unmeasured before the samples start.
    for (int i = 0; i < 60; ++i)
        host->RunFrame(frame);
    played.runLeast = 1.0f;
    constexpr int kStride = 30;
    for (int i = 0; i < kStride; ++i) {
        host->RunFrame(frame);
        const std::optional<float> s = share();
        if (!s) return std::nullopt;
        played.runLeast = std::min(played.runLeast, *s);
        // Each of the 30 samples adds a thirtieth of itself, so the sum ends as their mean.
        played.runMean += *s / kStride;
    }

    const float finishZ = level->finish->transform().position().z;
    // Moves the ball to 2 units before the finish instead of playing the whole run. Its height
    // follows the scale: a scale of 2 puts it at 1.
    ball->transform().SetPosition({0.0f, 0.5f * scale, finishZ - 2.0f});
    played.windUpLeast = 1.0f;
    // Waits up to 600 frames, or 10 seconds, and stops as soon as a kick force is recorded.
    for (int i = 0; i < 60 * 10 && !ball->lastKickForce; ++i) {
        host->RunFrame(frame);
        // The force is tested again because the frame just run may have made the kick, and that
        // frame is measured separately below.
        if (ball->state() != PlayerControl::State::WindUp || ball->lastKickForce) continue;
        // A failed capture here just skips the frame, while in the run above it ends the whole
        // measurement.
        if (const std::optional<float> s = share())
            played.windUpLeast = std::min(played.windUpLeast, *s);
    }
    if (!ball->lastKickForce) return std::nullopt;
    // No frame has run since the kick was recorded, so this is the picture of the kick itself. If
    // the leg is not found the part is null, and the view is measured without it.
    const std::optional<BallView> kick = MeasureBallView(
        *host, backend, ball->object(), FindDescendant(kicker->object(), kKickLegPath));
    if (!kick) return std::nullopt;
    played.kick = *kick;
    return played;
}

// Follows child names separated by slashes. For "a/b" it looks up "a", then "b" under it; a
// missing name gives null and ends the search, and an empty path gives the root.
engine::Object* FindDescendant(engine::Object& root, const char* path) {
    engine::Object* at = &root;
    const std::string names = path;
    size_t from = 0;
    while (at && from < names.size()) {
        // The last name has no slash after it, so the search result is cut to the length of the
        // path.
        const size_t slash = std::min(names.find('/', from), names.size());
        at = at->FindChild(names.substr(from, slash - from));
        from = slash + 1;
    }
    return at;
}

}  // namespace game
