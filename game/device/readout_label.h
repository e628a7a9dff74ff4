// A line of text shown by a readout (the frame-rate and resolution labels of ScreenOptimizer).
// It keeps the text it was given; drawing it is the screens' business, and their text label
// takes this one's place once they draw text.
#pragma once

#include <string>

#include "engine/scene/component.h"

namespace game {

class ReadoutLabel : public engine::Component {
public:
    std::string text;
};

}  // namespace game
