// Something that runs one whole frame of the game on the real time the frame took (the engine);
// what drives frames (a window's loop, a page's animation frames) holds one of these.
#pragma once

namespace engine {

class FrameRunner {
public:
    virtual void RunFrame(double realDelta) = 0;

protected:
    ~FrameRunner() = default;
};

}  // namespace engine
