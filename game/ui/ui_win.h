// The win screen (screen "Win", state WIN): the reward and the player's coins, and continue to
// the next level. PLACEHOLDER: the treasure progress and the flying coins are still to be built;
// continue credits the reward at once and starts the transition a second later with input
// blocked meanwhile. Every fifth win the treasure panel comes up a second after the screen.
#pragma once

#include "engine/scene/refs.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"

namespace game {

class UIWin : public engine::Component {
public:
    static constexpr const char* kTypeName = "UIWin";

    engine::Ref<engine::Label> playerCoin;
    engine::Ref<engine::Label> reward;
    engine::Ref<engine::Button> cont;
    engine::ObjectRef getSkin;  // the treasure panel, offered on every fifth win

    // Fills the screen from the finished level; the screen controller calls it on every WIN.
    void EnableUI();

protected:
    void OnStart() override;

private:
    void Continue();
    // Shows the treasure panel once the level count has moved on, if this win completed a cycle.
    engine::Routine OfferTreasure();
};

// Shared by the two result screens: credits TempMoney, blocks input and asks for the transition
// (a retry or not) one real second later.
void CreditAndLeave(bool retry);

}  // namespace game
