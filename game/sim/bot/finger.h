// A simulated finger on the touch screen: it presses, slides sideways by the pixels asked for
// and, when it runs out of screen, lifts and presses again in the middle, as a player would.
#pragma once

namespace engine {
class Input;
}

namespace game::bot {

class Finger {
public:
    Finger(engine::Input& input, int screenWidth, int screenHeight)
        : input_(&input),
          width_(static_cast<float>(screenWidth)),
          y_(static_cast<float>(screenHeight) * 0.7f) {}

    // Slides by `pixels` this frame (pressing first if the finger is up).
    void Slide(float pixels);
    // Takes the finger off the screen.
    void Lift();
    bool down() const { return down_; }

private:
    engine::Input* input_;
    float width_;
    float y_;
    float x_ = 0.0f;
    bool down_ = false;
};

}  // namespace game::bot
