// The coins of the level in play on the in-level display, on the counter pill it sits on: the
// number follows the session's TempMoney, counting up to each new amount over a moment while
// the pill pops, and drops straight to a smaller amount (a new level starts again at 0). Once
// the level is no longer in play it holds: the finish turns TempMoney into the reward, and
// counting that up is the win screen's.
#pragma once

#include <glm/vec3.hpp>

#include "engine/scene/refs.h"
#include "engine/ui/label.h"

namespace game {

class CoinTicker : public engine::Component {
public:
    ENGINE_COMPONENT(CoinTicker, engine::Component)
    static constexpr const char* kTypeName = "CoinTicker";
    static constexpr float kCountSeconds = 0.25f;  // game time: it stops with the game
    static constexpr float kPop = 0.18f;           // the pill's scale swings out by this
    static constexpr float kPopSeconds = 0.25f;

    engine::Ref<engine::Label> value;  // the number

    // The amount the number shows now, and the one it is counting to.
    int shown() const { return shown_; }
    int target() const { return to_; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    // Shows an amount at once, with nothing left to count.
    void Snap(int coins);
    void Show(int coins);
    // The pill's punch, from its resting size.
    void Pop();
    void StopPop();

    int from_ = 0;
    int to_ = 0;
    int shown_ = 0;
    float counted_ = 0.0f;  // game seconds into the count
    bool haveRest_ = false;
    glm::vec3 rest_{1.0f};  // the pill's scale as the template has it
};

}  // namespace game
