/*
 * Moves wins and coins from pending to counted in the saved record, and keeps the skin ownership
 * flags beside it. Record setters end in SaveRecord, which writes at once or, while a SaveBatch is
 * open, only notes the change. Batches nest by a counter, so these methods can call one another
 * and still write once, when the outermost ends.
 */
#include "game/level/game_session.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "game/core/prefs_ext.h"
#include "game/core/saturating.h"

namespace game {

void GameSession::AddLatestLevel() {
    SaveBatch batch(*this);
    SetLevel(SaturatingAdd(Level(), 1));
    SetWinLevel(SaturatingAdd(WinLevel(), 1));
}

void GameSession::SettleWin() {
    if (!winToSettle_) return;
    // Cleared first, so a second call before another win is reported counts nothing.
    winToSettle_ = false;
    SaveBatch batch(*this);
    AddLatestLevel();
    SetPendingWin(false);
}

void GameSession::BeginPayout(int coins) {
    SaveBatch batch(*this);
    SettleWin();
    if (PendingReward() != coins) SetPendingReward(coins);
}

void GameSession::CreditPending(int coins) {
    // Never pays more than is pending: with 25 pending, a request for 40 credits 25.
    const int credited = std::clamp(coins, 0, PendingReward());
    if (credited == 0) return;
    SaveBatch batch(*this);
    SetMoney(SaturatingAdd(Money(), credited));
    SetPendingReward(PendingReward() - credited);
}

// The total is the final balance, not an amount to add, so it must already include the reward.
void GameSession::EndPayout(int total) {
    SaveBatch batch(*this);
    SetMoney(total);
    SetPendingReward(0);
}

void GameSession::CreditPendingReward() {
    if (!PendingWin() && PendingReward() <= 0) return;
    SaveBatch batch(*this);
    if (PendingWin()) {
        engine::LogInfo("counting the win the last run saved but did not count");
        // This flag is not part of the record, so it is raised again here; without it SettleWin
        // would return at once.
        winToSettle_ = true;
        SettleWin();
    }
    if (PendingReward() > 0) {
        engine::LogInfo("crediting the " + std::to_string(PendingReward()) +
                        " coins the last run won but did not pay out");
        CreditPending(PendingReward());
    }
}

void GameSession::SaveRecord() {
    if (openBatches_ > 0) {
        batchChanged_ = true;
        return;
    }
    userData.Save();
}

GameSession::SaveBatch::SaveBatch(GameSession& session) : session_(session) {
    ++session_.openBatches_;
}

GameSession::SaveBatch::~SaveBatch() {
    if (--session_.openBatches_ > 0 || !session_.batchChanged_) return;
    session_.batchChanged_ = false;
    session_.userData.Save();
}

float GameSession::Progress() const {
    engine::Object* ball = Player.get();
    game::LevelController* level = LevelController.get();
    engine::Object* line = level ? level->finish.get() : nullptr;
    if (!ball || !line) return 0.0f;
    // Measured from the world's origin and not clamped: a ball at z 30 with the line at 120 gives
    // 0.25, and past the line it exceeds 1.
    return ball->transform().position().z / line->transform().position().z;
}

void GameSession::SaveSkinBought() {
    engine::KeyValueStore& store = PrefsExt::Store();
    for (size_t i = 0; i < skinBought.size(); ++i) {
        store.SetInt(kSkinBoughtKey + std::to_string(i), skinBought[i] ? 1 : 0);
    }
}

void GameSession::RepairSkinBought() {
    bool repaired = false;
    for (const int skin : {0, SkinUsed()}) {
        // A worn skin number outside the array is skipped, not corrected.
        if (skin < 0 || skin >= kSkinCount || skinBought[skin]) continue;
        engine::LogWarning("skin " + std::to_string(skin) +
                           " is worn or always owned but was saved as not owned; owning it");
        skinBought[skin] = true;
        repaired = true;
    }
    if (!repaired) return;
    SaveSkinBought();
    userData.Save();
}

void GameSession::LoadSkinBought() {
    engine::KeyValueStore& store = PrefsExt::Store();
    for (size_t i = 0; i < skinBought.size(); ++i) {
        const std::string key = kSkinBoughtKey + std::to_string(i);
        // A missing key keeps the current flag, so skin 0 stays owned on a first run.
        if (store.HasKey(key)) skinBought[i] = store.GetInt(key, 0) == 1;
    }
}

}  // namespace game
