/*
 * Gathers the game's state into one ordered JSON object. Take reads most values afresh from the
 * engine and the GameManager, but the log, sounds, vibrations and music starts are handed over
 * once and then forgotten. Log lines arrive between calls through a sink that the constructor adds
 * and the destructor removes. Two calls in a row therefore agree on state but not on those lists.
 */
#include "game/sim/game_dump.h"

#include <variant>

#include "engine/app/engine.h"
#include "engine/backends/null/null_platform.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/ui/rect_transform.h"
#include "game/flow/game_manager.h"
#include "game/sim/game_properties.h"
#include "game/sim/level_dump.h"
#include "game/sim/scenario_ui.h"
#include "game/ui/ui_save_notice.h"

namespace game {

namespace {

nlohmann::ordered_json SessionJson(const GameManager& manager) {
    nlohmann::ordered_json session;
    for (const GameProperty& property : GameProperties()) {
        // Saved properties go under record in Take, using the same flag, so each property appears
        // in exactly one of the two places.
        if (!property.saved) session[property.name] = property.get(manager);
    }
    // An unset optional becomes null rather than a number, so a reader can tell "nothing built"
    // from any real stage value.
    session["stage"] = manager.builtStage ? nlohmann::json(*manager.builtStage) : nlohmann::json();
    session["sky"] = manager.appliedSky ? nlohmann::json(*manager.appliedSky) : nlohmann::json();
    session["baseFov"] = FloatJson(manager.baseFov);
    const engine::Camera* camera = manager.cam.get();
    session["fov"] = camera ? FloatJson(camera->fieldOfView) : nlohmann::json();
    session["theme"] =
        manager.appliedTheme ? nlohmann::json(*manager.appliedTheme) : nlohmann::json();
    return session;
}

// Whether progress is being saved, and what the player was told when it is not.
nlohmann::ordered_json SavingJson(engine::Engine& engine) {
    const engine::KeyValueStore& store = engine.store();
    // The notice may not exist; the text is then empty, the count 0 and the banner null.
    const UISaveNotice* notice = UISaveNotice::Made(engine.scene());
    const std::string shown = notice ? notice->shownText() : std::string();
    nlohmann::ordered_json saving;
    saving["trouble"] = engine::StoreTroubleName(store.trouble());
    saving["firstTrouble"] = engine::StoreTroubleName(store.firstTrouble());
    saving["unsaved"] = store.HasUnsavedChanges();
    saving["notice"] = shown.empty() ? nlohmann::json() : nlohmann::json(shown);
    saving["noticesShown"] = notice ? notice->timesShown() : 0;
    // Where the banner is on the screen while it is shown, [left, top, width, height] in pixels.
    const engine::Object* banner = notice && !shown.empty() ? notice->banner.get() : nullptr;
    const auto* place = banner ? banner->GetComponent<engine::RectTransform>() : nullptr;
    // The rectangle is read only once layout has placed it. A banner with its minimum at (10, 20)
    // and a size of 300 by 40 is written as [10, 20, 300, 40].
    if (place && place->laidOut()) {
        const engine::UiRect& on = place->screenRect();
        saving["banner"] = {FloatJson(on.min.x), FloatJson(on.min.y), FloatJson(on.size().x),
                            FloatJson(on.size().y)};
    } else {
        saving["banner"] = nullptr;
    }
    return saving;
}

nlohmann::ordered_json StoreJson(const engine::KeyValueStore& store) {
    nlohmann::ordered_json entries = nlohmann::ordered_json::object();
    // The store's keys are sorted and unique already: appended straight to the object's list,
    // since inserting by key searches the list each time (100,000 keys took seconds).
    auto& list = static_cast<nlohmann::ordered_json::object_t::Container&>(
        entries.get_ref<nlohmann::ordered_json::object_t&>());
    // Reserving the full count first means the list does not have to move its entries as it grows.
    list.reserve(store.Entries().size());
    for (const auto& entry : store.Entries()) {
        // The visitor is compiled for each type the entry can hold, so a value goes into the JSON
        // with its own type instead of being turned into text first.
        std::visit([&](const auto& v) { list.emplace_back(entry.first, v); }, entry.second);
    }
    return entries;
}

// The switch has no default, so a compiler can warn when a state is added without a name here. A
// value outside the enum falls through to the last return.
const char* BuildStateName(GameManager::BuildState state) {
    switch (state) {
        case GameManager::BuildState::None:
            return "none";
        case GameManager::BuildState::Building:
            return "building";
        case GameManager::BuildState::Waiting:
            return "waiting";
        case GameManager::BuildState::Ready:
            return "ready";
        case GameManager::BuildState::Unavailable:
            return "unavailable";
    }
    return "none";
}

// The stage here is the one asked for, which is separate from the session's stage, the one built;
// the two may differ while a build is under way.
nlohmann::ordered_json LevelBuildJson(const GameManager& manager) {
    nlohmann::ordered_json build;
    build["state"] = BuildStateName(manager.buildState());
    build["stage"] = manager.askedStage ? nlohmann::json(*manager.askedStage) : nlohmann::json();
    build["waitSeconds"] = manager.StageWaitSeconds();
    build["fetchFailures"] = manager.StageFetchFailures();
    return build;
}

}  // namespace

// An indent of -1 puts everything on one line, and line breaks inside strings are escaped, so one
// dump is always one line of output.
std::string DumpText(const nlohmann::ordered_json& dump) {
    // Log lines and saved texts may hold any bytes (a path, a damaged save): bytes that are no
    // UTF-8 become U+FFFD instead of making the line unprintable.
    return dump.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// The sink holds this object's address, which is why GameDump can't be copied and must remove the
// sink before it goes. The text arrives as a view, so it is copied into a string that can outlast
// the call.
GameDump::GameDump() {
    sink_ = engine::AddLogSink([this](engine::LogLevel level, std::string_view text) {
        if (level != engine::LogLevel::Info) log_.push_back({level, std::string(text)});
    });
}

// Without this, the next warning logged would write into a destroyed log_.
GameDump::~GameDump() {
    engine::RemoveLogSink(sink_);
}

// Lines come out in the order they were logged. Emptying log_ afterwards is what limits each dump
// to new lines.
nlohmann::ordered_json GameDump::TakeLog() {
    nlohmann::ordered_json log = nlohmann::ordered_json::array();
    for (const LoggedLine& line : log_) {
        log.push_back(
            {{"level", std::string(engine::LogLevelName(line.level))}, {"text", line.text}});
    }
    log_.clear();
    return log;
}

nlohmann::ordered_json GameDump::Take(engine::Engine& engine) {
    // The instance is used without a null check, so a GameManager must exist before Take is
    // called.
    GameManager& manager = *GameManager::Instance();
    const engine::Clock& clock = engine.clock();
    nlohmann::ordered_json dump;
    dump["frame"] = clock.frameCount();
    dump["time"] = clock.time();
    dump["realtime"] = clock.realtime();
    dump["timescale"] = FloatJson(clock.timeScale());
    nlohmann::ordered_json record;
    for (const GameProperty& property : GameProperties()) {
        if (property.saved) record[property.name] = property.get(manager);
    }
    dump["record"] = record;
    dump["skinBought"] = manager.skinBought;
    dump["session"] = SessionJson(manager);
    dump["store"] = StoreJson(engine.store());
    dump["objects"] = engine.scene().ObjectCount();
    // The log is taken partway through: a warning logged by one of the steps below appears in the
    // next dump, not this one.
    dump["log"] = TakeLog();
    dump["ball"] = BallJson(manager);
    dump["kicker"] = KickerJson(manager);
    dump["camera"] = CameraJson(manager);
    dump["level"] = LevelJson(manager);
    dump["effects"] = EffectsJson(manager);
    dump["popups"] = PopupsJson(manager);
    // Only the headless platform records sounds and vibrations; a device just plays them.
    const auto* platform = engine.platform().AsNullPlatform();
    // The key is present on every platform, as an empty array where nothing is recorded, so
    // readers need no special case.
    dump["sounds"] = platform ? feedback_.Sounds(*platform) : nlohmann::ordered_json::array();
    dump["vibrations"] =
        platform ? feedback_.Vibrations(*platform) : nlohmann::ordered_json::array();
    // The platform is passed as a pointer, null included, because the music source can be read
    // without any records.
    dump["music"] = feedback_.Music(platform);
    dump["render"] = RenderJson(engine);
    dump["ui"] = UiJson(engine);
    dump["saving"] = SavingJson(engine);
    dump["levelBuild"] = LevelBuildJson(manager);
    return dump;
}

// These are the last finished frame's figures, so a change made since then does not show until
// another frame is drawn.
nlohmann::ordered_json RenderJson(engine::Engine& engine) {
    const engine::Renderer& renderer = engine::Renderer::Of(engine);
    const engine::FrameStats& frame = renderer.lastFrame();
    nlohmann::ordered_json dump;
    dump["drawCalls"] = frame.drawCalls;
    dump["triangles"] = frame.triangles;
    dump["width"] = renderer.renderWidth();
    dump["height"] = renderer.renderHeight();
    dump["renderScale"] = FloatJson(renderer.renderScale());
    return dump;
}

}  // namespace game
