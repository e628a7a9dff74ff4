// A scenario script run through the headless runner in process, for tests: what it printed,
// line by line, and what it said went wrong.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/sim/scenario_runner.h"

namespace game::test {

struct ScriptRun {
    int status = -1;                    // the runner's exit status
    std::vector<nlohmann::json> dumps;  // every line printed (dumps and call results), parsed
    std::string err;
};

// The runner's options on the shipped assets, with an in-memory store.
ScenarioOptions ShippedAssetsOptions();
// The same, keeping the store in this folder across runs.
ScenarioOptions StoredIn(const std::filesystem::path& storeFolder);

// Runs the script with the engine's log kept off the console; a printed line that is not JSON
// fails the test.
ScriptRun RunScenarioScript(const std::string& script,
                            const ScenarioOptions& options = ShippedAssetsOptions());

}  // namespace game::test
