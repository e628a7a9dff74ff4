// A short sideways punch of a UI object, the screens' answer to a tap that can do nothing: it
// swings out to one side, back past its place and out again, each swing smaller, and stands
// exactly on its place at the end.
#pragma once

#include "engine/tween/tweens.h"
#include "engine/ui/rect_transform.h"

namespace game {

// Shakes the rect's anchored x by up to `reach` canvas units, `swings` times over `seconds` of
// real time. A shake started while another runs on the rect first puts it back on its place,
// so shakes in a row never leave it off.
engine::Tween ShakeX(engine::RectTransform& rect, float reach, float seconds, int swings);

}  // namespace game
