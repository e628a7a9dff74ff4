// Whether the level on screen has reached its outcome: the ball has entered the finish (the
// kick, the finish run and the win follow by themselves) or the level has been reported, won or
// lost, and its finish flow is under way. From then on the level can no longer be left or
// paused from the in-level display: leaving would rebuild the level under the finish flow and
// throw its coins away, and a pause would hold the result screen back.
#pragma once

namespace game {

bool LevelOutcomeDecided();

}  // namespace game
