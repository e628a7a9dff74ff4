/*
 * Feeds a script to RunScenario through string streams and turns the output back into JSON values,
 * one per printed line, so that tests can pick results by their order of printing.
 */
#include "tests/game/scenario_script.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/game/game_fixture.h"

namespace game::test {

ScenarioOptions ShippedAssetsOptions() {
    ScenarioOptions options;
    options.assetsFolder = kAssets;
    return options;
}

ScenarioOptions StoredIn(const std::filesystem::path& storeFolder) {
    ScenarioOptions options = ShippedAssetsOptions();
    options.storeFolder = storeFolder;
    return options;
}

ScriptRun RunScenarioScript(const std::string& script, const ScenarioOptions& options) {
    std::istringstream in(script);
    std::ostringstream out, err;
    LogCapture quiet;
    ScriptRun run;
    run.status = RunScenario(options, in, out, err);
    run.err = err.str();
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        // The false makes a bad line come back as discarded instead of throwing. It is still
        // stored, so indexes keep matching the printed lines.
        nlohmann::json parsed = nlohmann::json::parse(line, nullptr, false);
        EXPECT_FALSE(parsed.is_discarded()) << line;
        run.dumps.push_back(std::move(parsed));
    }
    return run;
}

}  // namespace game::test
