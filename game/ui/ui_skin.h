// The treasure panel the win screen shows on every fifth win: the next treasure skin, and a
// button that takes it. Taking it credits the level's reward, unlocks the skin and puts it on,
// moves the treasure on to the next skin the player lacks, starts a new cycle of wins and
// leaves through the transition to the next level.
//
// The treasure index T (GameSession::TreasureSkin): 0 to 4 while skin T + 1 is the next
// treasure, kAllOwned once skins 1 to 5 are all owned.
#pragma once

#include <vector>

#include "engine/scene/refs.h"
#include "engine/ui/button.h"

namespace game {

class UISkin : public engine::Component {
public:
    ENGINE_COMPONENT(UISkin, engine::Component)
    static constexpr const char* kTypeName = "UISkin";
    static constexpr int kTreasureSkins = 5;
    static constexpr int kAllOwned = 10;

    engine::Ref<engine::Button> cont;
    std::vector<engine::ObjectRef> onOffer;  // what names the skin on offer, by treasure index

    // Moves the treasure index past the skins already owned, so that the next treasure is one
    // the player lacks (kAllOwned when there is none). Acts only on an index of 1 to 5, saving
    // the index at each step.
    static void CheckSkin();

protected:
    void OnStart() override;
    // Shows what names the skin on offer, and hides the others.
    void OnEnable() override;

private:
    void Continue();
};

}  // namespace game
