/*
 * Plays a text script against a headless game, one command per line. RunScenario checks the
 * options, builds a Scenario, which starts the engine, and hands it the words of each line;
 * Scenario::Run picks the command and returns false with a message when it cannot be carried out,
 * which ends the run. Game time moves only when a command runs frames, each of the same fixed
 * length. Dumps and call results go to the output stream as they are made, while error messages go
 * to a separate stream.
 */
#include "game/sim/scenario_runner.h"

#include <filesystem>
#include <istream>
#include <ostream>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/engine.h"
#include "engine/backends/null/null_platform.h"
#include "engine/core/log.h"
#include "engine/scene/operations.h"
#include "engine/storage/file_backend.h"
#include "engine/storage/memory_backend.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "game/core/user_data.h"
#include "game/flow/game_manager.h"
#include "game/game_setup.h"
#include "game/sim/game_dump.h"
#include "game/sim/game_properties.h"
#include "game/sim/scenario_render.h"
#include "game/sim/scenario_ui.h"

namespace game {

namespace {

// Owns the engine and the helpers that work on it for the length of one script. The output stream
// is held by reference and must outlive it.
class Scenario {
public:
    Scenario(const ScenarioOptions& options, std::ostream& out);
    // Runs one command; false with a message when the line is wrong.
    bool Run(const std::vector<std::string>& words, std::string& error);
    // Whether the game's scene was found and built.
    bool HasGame() const { return !engine_->scene().FindObjectsOfType<GameManager>().empty(); }

private:
    void Frames(long count);
    bool Wait(double seconds, std::string& error);
    bool Pointer(const std::vector<std::string>& words, std::string& error);
    bool Tap(const std::vector<std::string>& words, std::string& error);
    bool Set(const std::vector<std::string>& words, std::string& error);
    bool Call(const std::vector<std::string>& words, std::string& error);
    bool Resize(const std::vector<std::string>& words, std::string& error);
    // Dereferences the instance without a test, so commands may run only when HasGame is true;
    // RunScenario makes sure of that before it reads the first line.
    GameManager& Manager() { return *GameManager::Instance(); }

    // Seconds per frame, the inverse of the fps option: 50 fps gives 0.02.
    double frameTime_;
    std::ostream& out_;
    // Assigned in the constructor's body, when dump_ already exists although it is declared later.
    // Members are destroyed in reverse order, so render_, which keeps a raw pointer to the engine,
    // goes before the engine does.
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<ScenarioRender> render_;
    GameDump dump_;  // made before the engine, so start-up's warnings reach the first dump
};

// Without a store folder the saved data lives in memory and is gone after the run, so each run
// starts from an empty store. With a folder it is backed by a file there, which a later run can
// read again.
std::unique_ptr<engine::KeyValueStore> MakeStore(const ScenarioOptions& options) {
    if (!options.storeFolder)
        return std::make_unique<engine::KeyValueStore>(std::make_unique<engine::MemoryBackend>());
    return std::make_unique<engine::KeyValueStore>(
        std::make_unique<engine::FileBackend>(*options.storeFolder / engine::kStoreFileName));
}

// Divides by the fps option, so that must be positive; RunScenario refuses other values before it
// gets here.
Scenario::Scenario(const ScenarioOptions& options, std::ostream& out)
    : frameTime_(1.0 / options.fps), out_(out) {
    engine_ = StartHeadlessGame(options, MakeStore(options));
    render_ = std::make_unique<ScenarioRender>(*engine_, options.pictureBackend);
    // There is no manager to give the record to without the game's scene. The object is still
    // complete, so the caller can ask HasGame and report the problem.
    if (!HasGame()) return;
    // The record as saved, even before start-up: a dump shows it, and a `set` before
    // `call GameManager.Preload` changes one value instead of saving the defaults over it.
    Manager().userData = UserData::Load();
}

// Longest runs a line may ask for: a day of frames at 60 a second, an hour of game time. More
// would leave a script running for hours without a word.
constexpr long kMaxFrames = 5'184'000;
// This limit is in seconds whatever the frame rate, whereas the frame limit is a plain count:
// 5,184,000 frames are one day at 60 fps but two days at 30.
constexpr double kMaxWaitSeconds = 3600.0;

// Parses into an int, which has ample room for the limit, and writes to count only on success. "0"
// is accepted; "-1" and "5184001" are refused.
bool ParseCount(const std::string& text, long& count) {
    int value = 0;
    if (!engine::Operations::Parse(text, value) || value < 0 || value > kMaxFrames) return false;
    count = value;
    return true;
}

// Needs at least one word, since it reads words[0] at once; the script loop skips lines that have
// none. Each command checks its own arguments, and error is meaningful only when the result is
// false.
bool Scenario::Run(const std::vector<std::string>& words, std::string& error) {
    const std::string& command = words[0];
    if (command == "frames") {
        long count = 0;
        if (words.size() != 2 || !ParseCount(words[1], count))
            return error = "frames takes a count from 0 to " + std::to_string(kMaxFrames), false;
        Frames(count);
        return true;
    }
    if (command == "wait") {
        double seconds = 0.0;
        // The range test is written as a negated "inside" test so that a NaN is refused too: each
        // comparison with NaN is false, which "seconds < 0 || seconds > limit" would let through.
        if (words.size() != 2 || !engine::Operations::Parse(words[1], seconds) ||
            !(seconds >= 0.0 && seconds <= kMaxWaitSeconds)) {
            return error = "wait takes seconds from 0 to 3600", false;
        }
        return Wait(seconds, error);
    }
    if (command == "pointer") return Pointer(words, error);
    if (command == "tap") return Tap(words, error);
    if (command == "back") {
        if (words.size() != 1) return error = "back takes no arguments", false;
        // Unlike `tap`, this runs no frame of its own; the script advances the game with `frames`
        // or `wait`.
        engine_->input().BackPressed();
        return true;
    }
    if (command == "timescale") {
        float scale = 0.0f;
        if (words.size() != 2 || !engine::Operations::Parse(words[1], scale) || scale < 0.0f) {
            return error = "timescale takes a number >= 0", false;
        }
        engine_->clock().SetTimeScale(scale);
        return true;
    }
    if (command == "set") return Set(words, error);
    if (command == "call") return Call(words, error);
    if (command == "screenshot") return render_->Screenshot(words, error);
    if (command == "resize") return Resize(words, error);
    if (command == "dump") {
        if (words.size() != 1) return error = "dump takes no arguments", false;
        // Each line goes out whole at once, so a program driving the runner through a pipe
        // reads the answer before it sends the next lines.
        out_ << DumpText(dump_.Take(*engine_)) << '\n' << std::flush;
        return true;
    }
    error = "unknown command '" + command + "'";
    return false;
}

// Passes the same frame time on each turn instead of measuring the real one, so the speed of the
// machine does not change the step. A count of 0 does nothing.
void Scenario::Frames(long count) {
    for (long i = 0; i < count; ++i)
        engine_->RunFrame(frameTime_);
}

// Runs whole frames, which rounds the wait to the nearest one. At 50 fps a frame is 0.02 s: a wait
// of 0.05 s starting at 0 runs frames while the time plus 0.01 is below 0.05, so two frames for
// sums of 0.01 and 0.03, and rounding in the sums decides the exact tie. A wait of 0.005 s runs
// none, because 0.01 is already past it.
bool Scenario::Wait(double seconds, std::string& error) {
    const double until = engine_->clock().realtime() + seconds;
    // Half a frame of slack: the clock adds frame times, so exact sums may fall a hair short.
    while (engine_->clock().realtime() + frameTime_ * 0.5 < until)
        engine_->RunFrame(frameTime_);
    (void)error;
    return true;
}

// Sends events for a single finger, number 0, and runs no frame, so a script can build a drag from
// `pointer` lines with frames between them.
bool Scenario::Pointer(const std::vector<std::string>& words, std::string& error) {
    engine::Input& input = engine_->input();
    if (words.size() == 2 && words[1] == "up") {
        // The finger lifts where the pointer last was, since `up` takes no position.
        input.TouchEnded(0, input.Pointer().x, input.Pointer().y);
        return true;
    }
    constexpr const char* kUsage = "pointer takes 'down X [Y]', 'move X [Y]' or 'up'";
    float x = 0.0f;
    // Without a y the finger is halfway down the screen.
    float y = static_cast<float>(engine_->platform().ScreenHeight()) * 0.5f;
    // y is parsed only when a fourth word is there; otherwise it keeps the default set above. On a
    // screen 800 pixels high, "pointer down 100" touches (100, 400).
    if (words.size() < 3 || words.size() > 4 || !engine::Operations::Parse(words[2], x) ||
        (words.size() == 4 && !engine::Operations::Parse(words[3], y))) {
        return error = kUsage, false;
    }
    if (words[1] == "down")
        input.TouchBegan(0, x, y);
    else if (words[1] == "move")
        input.TouchMoved(0, x, y);
    else
        return error = kUsage, false;
    return true;
}

bool Scenario::Tap(const std::vector<std::string>& words, std::string& error) {
    if (words.size() != 2) return error = "tap takes the path of a control", false;
    engine::Selectable* control = FindControl(*engine_, words[1]);
    const auto* rect = control ? control->object().GetComponent<engine::RectTransform>() : nullptr;
    // The tap point comes from the control's last layout, so one that has not been laid out yet is
    // refused just like a missing one.
    if (!rect || !rect->laidOut())
        return error = "tap: no active control at '" + words[1] + "'", false;
    // A finger on the control's centre: it goes wherever the UI sends a touch there.
    const glm::vec2 at = rect->screenRect().centre();
    // Touch and release each get a frame of their own, so the UI can handle the press before the
    // release arrives. Both use the point computed beforehand, even if the control moves during
    // the first frame.
    engine_->input().TouchBegan(0, at.x, at.y);
    engine_->RunFrame(frameTime_);
    engine_->input().TouchEnded(0, at.x, at.y);
    engine_->RunFrame(frameTime_);
    return true;
}

// Largest side `resize` takes: past any real screen.
constexpr int kMaxScreenSide = 16384;

bool Scenario::Resize(const std::vector<std::string>& words, std::string& error) {
    int width = 0, height = 0;
    // The word count is tested first, so words[1] and words[2] are read only when they exist.
    const bool parsed = words.size() == 3 && engine::Operations::Parse(words[1], width) &&
                        engine::Operations::Parse(words[2], height);
    if (!parsed || width < 1 || height < 1 || width > kMaxScreenSide || height > kMaxScreenSide)
        return error = "resize takes a width and a height from 1 to 16384", false;
    // Only the null platform offers a resize here; any other one gives a null pointer and the
    // command fails with a message.
    auto* platform = engine_->platform().AsNullPlatform();
    if (!platform || !platform->Resize(width, height))
        return error = "resize: this screen cannot change size", false;
    return true;
}

// The value is a single word, because lines are split at white space; a value with a space in it
// fails the count. The property's own setter decides whether the text is acceptable.
bool Scenario::Set(const std::vector<std::string>& words, std::string& error) {
    if (words.size() != 3) return error = "set takes a name and a value", false;
    const GameProperty* property = FindGameProperty(words[1]);
    if (!property) return error = "no property named '" + words[1] + "'", false;
    if (!property->set(Manager(), words[2]))
        return error = "'" + words[2] + "' is not a value for " + words[1], false;
    return true;
}

bool Scenario::Call(const std::vector<std::string>& words, std::string& error) {
    if (words.size() < 2) return error = "call takes an operation name", false;
    // The size test above makes begin() + 2 valid: with just the operation's name it equals end()
    // and the argument list is empty.
    const std::vector<std::string> args(words.begin() + 2, words.end());
    engine::OperationResult result;
    std::string why;
    if (!engine_->operations().Call(words[1], engine_->scene(), nullptr, args, result, why)) {
        return error = words[1] + ": " + why, false;
    }
    // An operation whose result is null prints nothing, so a program reading the output must not
    // wait for an answer to it.
    if (!result.value.is_null()) {
        nlohmann::ordered_json line;
        line["call"] = words[1];
        line["result"] = result.value;
        out_ << DumpText(line) << '\n' << std::flush;
    }
    return true;
}

// Cuts the line at the first '#', even inside a word, then splits at white space: "frames 10 #
// run" gives "frames" and "10". Without a '#', find returns npos and substr keeps the whole line.
// A blank or comment-only line gives no words.
std::vector<std::string> SplitWords(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream stream(line.substr(0, line.find('#')));
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}

}  // namespace

// The options are checked before the Scenario is built, because its constructor divides by fps and
// starts the game from the assets folder.
int RunScenario(const ScenarioOptions& options, std::istream& script, std::ostream& out,
                std::ostream& err) {
    if (options.fps <= 0 || options.width <= 0 || options.height <= 0) {
        err << "fps, width and height must be positive\n";
        return 2;
    }
    std::error_code ec;
    // The overload with an error code does not throw; a path that cannot be examined is reported
    // as not found.
    if (!std::filesystem::is_directory(options.assetsFolder, ec)) {
        err << "assets folder '" << options.assetsFolder.string() << "' not found\n";
        return 2;
    }
    if (options.storeFolder && options.storeFolder->empty()) {
        err << "the store folder must not be empty (use --store . for the current folder)\n";
        return 2;
    }
    Scenario scenario(options, out);
    if (!scenario.HasGame()) {
        err << "the game scene was not found in '" << options.assetsFolder.string() << "'\n";
        return 2;
    }
    std::string line;
    // The number goes up in the loop header, which `continue` also reaches, so blank and comment
    // lines are counted and the message names the line as an editor shows it.
    for (int number = 1; std::getline(script, line); ++number) {
        const std::vector<std::string> words = SplitWords(line);
        if (words.empty()) continue;
        std::string error;
        if (!scenario.Run(words, error)) {
            err << "line " << number << ": " << error << '\n';
            // Stops at the first failing line. What earlier lines did, including their output and
            // saved data, is not undone.
            return 2;
        }
    }
    return 0;
}

}  // namespace game
