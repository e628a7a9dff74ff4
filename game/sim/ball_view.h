// What the camera shows of the ball and of the kick: flat pictures of the game's scene as it is
// now (engine::Renderer::CaptureFlat), in which the ball, one part of the scene (the kicker's kick
// leg, say) and everything else each have a colour of their own, counted pixel by pixel.
#pragma once

#include <filesystem>
#include <optional>

namespace engine {
class Engine;
class Object;
class RenderBackend;
}  // namespace engine

namespace game {

struct BallView {
    int ballAlone = 0;    // ball pixels in a picture of the ball alone
    int ballVisible = 0;  // ball pixels left with the whole scene drawn
    int partVisible = 0;  // pixels of the part left with the whole scene drawn
    // Smallest distance between a visible part pixel and a visible ball pixel, in pixels
    // (Chebyshev: 1 for neighbours); none when either shows nothing.
    std::optional<int> partToBall;

    // The share of the ball the camera shows, 0..1 (0 when the ball is off the picture).
    float share() const {
        return ballAlone > 0 ? static_cast<float>(ballVisible) / static_cast<float>(ballAlone) : 0;
    }
};

// Draws the scene twice on `backend` at the screen's size: the ball (the object and everything
// under it, props stuck to it too) alone, then with the rest; `part` (and what is under it) is
// told apart in the second. None when the backend gives no pictures.
std::optional<BallView> MeasureBallView(engine::Engine& engine, engine::RenderBackend& backend,
                                        const engine::Object& ball,
                                        const engine::Object* part = nullptr);

// A run played for its pictures: the share of the ball shown while it runs and while the kicker
// winds up, and the frame of the kick with the kicker's kick leg as the part.
struct PlayedView {
    float scale = 1.0f;
    float runLeast = 0.0f;  // least and mean share over a stride of the run (half a second)
    float runMean = 0.0f;
    float windUpLeast = 0.0f;  // least share over the wind-up, in the finish view
    BallView kick;
};

// Plays stage 1 of `assets` on a width x height screen with a ball of uniform `scale`: a second
// of the run to let the camera settle, half a second measured, then the ball put two units
// before the finish line and measured until the kick. None when no pictures can be made or the
// run never reaches the kick.
std::optional<PlayedView> PlayBallView(const std::filesystem::path& assets, int width, int height,
                                       float scale, engine::RenderBackend& backend);

// The kicker's kick leg, under its object.
inline constexpr const char* kKickLegPath = "Hips/LegR";

// The object at a path of child names under `root` ("Hips/LegR"); null when there is none.
engine::Object* FindDescendant(engine::Object& root, const char* path);

}  // namespace game
