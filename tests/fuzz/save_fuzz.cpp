// Random save files: the store file read through FileBackend and its JSON parser, and the saved
// record's text ("_data") read by UserData. Stops on a crash or a broken promise: a load that
// differs from the parser's answer, entries that do not survive a write and a read back, or a
// record that does not read back as it was written.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/core/log.h"
#include "engine/storage/file_backend.h"
#include "engine/storage/internal/store_json.h"
#include "game/core/user_data.h"

namespace {

namespace fs = std::filesystem;
using engine::StoreValue;

// Save files larger than this are refused before parsing anyway (FileBackend's limit is 1 MB);
// small inputs keep the runs fast.
constexpr size_t kMaxInputBytes = 64 * 1024;

// Reports a broken promise and stops the run, so libFuzzer keeps the input.
[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "save_fuzz: %s\n", what);
    std::abort();
}

// A scratch folder for the save files, in memory where the machine has /dev/shm.
const fs::path& ScratchFolder() {
    static const fs::path folder = [] {
        std::error_code ec;
        fs::path base =
            fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "rollkick-save-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) Fail("cannot make a scratch folder");
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(ScratchFolder(), ignored);
        });
        return fs::path(pattern);
    }();
    return folder;
}

// Empties the scratch folder: the save, its lock and any copies set aside.
void ClearScratch() {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(ScratchFolder(), ec))
        fs::remove_all(entry.path(), ec);
}

// The backend's load of bytes written as the save file; it must agree with the parser.
void CheckFileLoad(std::string_view bytes) {
    const fs::path file = ScratchFolder() / "prefs.json";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::string why;
    const auto parsed = engine::store_json::Parse(bytes, &why);
    {
        engine::FileBackend backend(file);
        const auto loaded = backend.Load();
        if (loaded.has_value() != parsed.has_value()) Fail("the backend and the parser disagree");
        if (loaded && *loaded != parsed->entries) Fail("the backend kept other entries");
        // Either the file was kept as it was, or it went aside whole: nothing read is lost.
        if (!loaded && fs::exists(file)) Fail("an unreadable save was left in place");
    }
    ClearScratch();
}

// Entries written out and read back are the same entries.
void CheckRoundTrip(const std::map<std::string, StoreValue>& entries) {
    std::string why;
    const auto again = engine::store_json::Parse(engine::store_json::Serialize(entries), &why);
    if (!again || !again->dropped.empty() || again->entries != entries)
        Fail("entries changed through a write and a read");
}

// One value as a local-storage item: read, written, read again.
void CheckValue(std::string_view text) {
    const auto value = engine::store_json::ParseValue(text);
    if (!value) return;
    const auto again = engine::store_json::ParseValue(engine::store_json::SerializeValue(*value));
    if (again != value) Fail("a value changed through a write and a read");
}

// A record text: read, or refused leaving the defaults; what was read writes and reads back.
void CheckRecord(const std::string& text) {
    game::UserData read;
    const std::string defaults = read.ToJson();
    if (!read.FromJson(text)) {
        if (read.ToJson() != defaults) Fail("a refused record changed the defaults");
        return;
    }
    const std::string written = read.ToJson();
    game::UserData again;
    if (!again.FromJson(written) || again.ToJson() != written)
        Fail("a record changed through a write and a read");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::SetConsoleLogEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kMaxInputBytes) return -1;
    const std::string text(reinterpret_cast<const char*>(data), size);
    CheckFileLoad(text);
    CheckValue(text);
    CheckRecord(text);
    std::string why;
    if (const auto parsed = engine::store_json::Parse(text, &why)) {
        CheckRoundTrip(parsed->entries);
        const auto record = parsed->entries.find(game::UserData::kKey);
        if (record != parsed->entries.end() && std::holds_alternative<std::string>(record->second))
            CheckRecord(std::get<std::string>(record->second));
    }
    return 0;
}
