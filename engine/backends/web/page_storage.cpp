#include "engine/backends/web/internal/page_storage.h"

#include <emscripten.h>

#include <cstdlib>
#include <string_view>

#include <nlohmann/json.hpp>

namespace {

// clang-format off
EM_JS(int, rk_storage_available, (), {
    try {
        return typeof localStorage !== 'undefined' && localStorage !== null ? 1 : 0;
    } catch (e) {
        return 0;
    }
});

// A JSON array of the keys with the prefix, in a malloc'd text.
EM_JS(char*, rk_storage_keys, (const char* prefix), {
    var start = UTF8ToString(prefix);
    var keys = [];
    try {
        for (var i = 0; i < localStorage.length; ++i) {
            var key = localStorage.key(i);
            if (key !== null && key.indexOf(start) === 0) keys.push(key);
        }
    } catch (e) {
    }
    var text = JSON.stringify(keys);
    var size = lengthBytesUTF8(text) + 1;
    var out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});

// The item in a malloc'd text, or 0 when there is none.
EM_JS(char*, rk_storage_get, (const char* key), {
    var value = null;
    try {
        value = localStorage.getItem(UTF8ToString(key));
    } catch (e) {
    }
    if (value === null) return 0;
    var size = lengthBytesUTF8(value) + 1;
    var out = _malloc(size);
    stringToUTF8(value, out, size);
    return out;
});

EM_JS(int, rk_storage_set, (const char* key, const char* value), {
    try {
        localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
        return 1;
    } catch (e) {
        return 0;  // QuotaExceededError, or storage taken away
    }
});

EM_JS(void, rk_storage_remove, (const char* key), {
    try {
        localStorage.removeItem(UTF8ToString(key));
    } catch (e) {
    }
});
// clang-format on

// Takes a text the page allocated.
std::optional<std::string> Adopt(char* text) {
    if (!text) return std::nullopt;
    std::string copy(text);
    std::free(text);
    return copy;
}

class PageStorageArea : public engine::StorageArea {
public:
    bool Available() override { return rk_storage_available() != 0; }

    std::vector<std::string> KeysWithPrefix(std::string_view prefix) override {
        const std::optional<std::string> text = Adopt(rk_storage_keys(std::string(prefix).c_str()));
        // As a view, like every JSON text the game parses: the web build keeps one parser.
        const std::string_view listed = text ? std::string_view(*text) : std::string_view("[]");
        const nlohmann::json keys =
            nlohmann::json::parse(listed, nullptr, /*allow_exceptions=*/false);
        std::vector<std::string> out;
        if (!keys.is_array()) return out;
        for (const nlohmann::json& key : keys) {
            if (key.is_string()) out.push_back(key.get<std::string>());
        }
        return out;
    }

    std::optional<std::string> Get(std::string_view key) override {
        return Adopt(rk_storage_get(std::string(key).c_str()));
    }

    bool Set(std::string_view key, std::string_view value) override {
        return rk_storage_set(std::string(key).c_str(), std::string(value).c_str()) != 0;
    }

    void Remove(std::string_view key) override { rk_storage_remove(std::string(key).c_str()); }
};

}  // namespace

namespace engine::web {

std::unique_ptr<StorageArea> CreatePageStorageArea() {
    return std::make_unique<PageStorageArea>();
}

}  // namespace engine::web
