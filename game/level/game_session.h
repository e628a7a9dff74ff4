// What the level and the screens share of the game in play: the saved record and its payouts,
// the current level's run (coins picked up, the wall multiplier, whether play is on), the scene
// links they use, and the few things they ask of the game's course (start-up, building a level,
// ending it). Every saved value is a property whose setter saves the record at once, or, inside
// a SaveBatch, once when the batch ends (so that a change of several values is one save and a
// crash cannot keep half of it). The game's course derives from it and is its only instance;
// the set-up tells this floor how to find it, so nothing here includes the course.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/render/camera.h"
#include "engine/resources/template.h"
#include "engine/scene/refs.h"
#include "game/core/user_data.h"
#include "game/level/level_controller.h"

namespace game {

class CameraMovement;

// A saved field's getter and setter; the setter saves the record (see SaveBatch).
// clang-format off
#define ROLLKICK_RECORD_ACCESSORS(Type, member, Property, initial, range) \
    Type Property() const { return userData.member; }                    \
    void Set##Property(Type value) { Store(userData.member, value); }
// clang-format on

class GameSession : public engine::Component {
public:
    ENGINE_COMPONENT(GameSession, engine::Component)
    static constexpr int kSkinCount = UserData::kSkinCount;
    static constexpr const char* kSkinBoughtKey = "SaveSkinBought";

    // The session of the running game; none before the set-up named how to find it.
    static GameSession* Instance() { return finder_ ? finder_() : nullptr; }
    // Called by the set-up: how Instance() finds (or makes) the session.
    static void SetFinder(GameSession* (*finder)()) { finder_ = finder; }

    // Links set in the scene.
    engine::ObjectRef optimizer;
    engine::Ref<engine::Camera> cam;
    UserData userData;
    engine::ObjectRef skinPreview;
    engine::ObjectRef getSkin;
    std::vector<std::shared_ptr<engine::Template>> skins;
    engine::Ref<CameraMovement> camMove;
    float baseFov = 0.0f;
    engine::RoutineHandle IFinishGame;
    std::array<bool, kSkinCount> skinBought{true, false, false, false, false, false};

    // The current level.
    engine::Ref<game::LevelController> LevelController;
    int TempMoney = 0;
    float Multiplier = 1.0f;
    bool IsGameplay = false;
    engine::ObjectRef Player;

    // The first report of the current level, as it was when made (for tools and tests).
    struct LevelReport {
        bool win = false;
        int coins = 0;  // TempMoney before a win's reward replaced it
        float multiplier = 1.0f;
        uint64_t frame = 0;
        double time = 0.0;  // scaled seconds
    };
    std::optional<LevelReport> lastReport;

    // Saved values, one getter and one setter each (Money() and SetMoney(int), Level() and
    // SetLevel(int), ...), named as the record's fields list names them.
    ROLLKICK_RECORD_FIELDS(ROLLKICK_RECORD_ACCESSORS);
    // Coins won and saved but not yet in Money.
    int PendingReward() const { return userData.pendingReward; }
    void SetPendingReward(int value) { Store(userData.pendingReward, value); }
    // A win saved but not yet counted in Level and WinLevel.
    bool PendingWin() const { return userData.pendingWin; }
    void SetPendingWin(bool value) { Store(userData.pendingWin, value); }

    // While one lives, the setters above change the record without saving it; when the last
    // open batch ends the record is saved once, if anything changed.
    class [[nodiscard]] SaveBatch {
    public:
        explicit SaveBatch(GameSession& session);
        ~SaveBatch();
        SaveBatch(const SaveBatch&) = delete;
        SaveBatch& operator=(const SaveBatch&) = delete;

    private:
        GameSession& session_;
    };

    // A level's result is saved the moment it is reported: a win as a pending win with its
    // reward pending, a loss as its 25 coins pending. The win is counted in Level and WinLevel
    // (one save) a second after the win screen shows, or at a press on it before that; the
    // reward moves into Money as it is paid out, each step one save. A crash at any moment
    // thus counts the win and pays the reward exactly once: start-up finishes what it finds
    // pending.
    static constexpr int kLossReward = 25;
    // Counts a reported win in Level and WinLevel, unless it is counted already.
    void SettleWin();
    // A payout of this many coins begins: they are what is pending from now on.
    void BeginPayout(int coins);
    // Moves up to this many pending coins into Money (one save).
    void CreditPending(int coins);
    // Ends the payout: Money becomes the total and nothing is pending (one save).
    void EndPayout(int total);
    void AddLatestLevel();
    // Counts the win and credits the reward the last run left pending, and clears them (one
    // save).
    void CreditPendingReward();
    // Makes the ownership flags agree with the record: skin 0 and the skin in use are owned.
    void RepairSkinBought();
    void SaveSkinBought();
    void LoadSkinBought();
    // The ball's forward position as a fraction of the finish line's.
    float Progress() const;

    // Start-up: device settings, saved record, skin ownership, and the first level build. It
    // runs once: a second call (the screen controller's start-up after an older caller, such
    // as a script, got there first) only waits its physics step.
    virtual engine::Routine Preload() = 0;
    // Builds the level for the current Level number (four physics steps, and as long as its
    // stage takes to arrive where stages come over the network). A build started while
    // another runs takes over from it: the earlier one ends without placing anything.
    virtual engine::Routine LoadLevel() = 0;
    // Ends the level once: the first report of a level counts.
    virtual void FinishGame(bool win) = 0;
    // Where the level build stands: none asked yet; under way (Waiting while its stage file is
    // still on its way); Ready, a whole level (track, ball and player) stands; Unavailable,
    // the last build ended without one (its stage could not be fetched or is broken).
    enum class BuildState { None, Building, Waiting, Ready, Unavailable };
    BuildState buildState() const { return buildState_; }
    bool LevelReady() const { return buildState_ == BuildState::Ready; }
    bool BuildUnderWay() const {
        return buildState_ == BuildState::Building || buildState_ == BuildState::Waiting;
    }
    // Real seconds the build has been waiting for its stage (0 when it is not waiting).
    virtual double StageWaitSeconds() const = 0;

protected:
    BuildState buildState_ = BuildState::None;
    bool winToSettle_ = false;  // a win reported and not yet counted in Level and WinLevel

private:
    static inline GameSession* (*finder_)() = nullptr;
    template <class T>
    void Store(T& field, T value) {
        field = value;
        SaveRecord();
    }
    void SaveRecord();
    int openBatches_ = 0;
    bool batchChanged_ = false;
};

#undef ROLLKICK_RECORD_ACCESSORS

}  // namespace game
