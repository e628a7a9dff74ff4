// The web page's list of files left on its server, and the addresses they are fetched from.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/backends/web/fetch_list.h"

namespace engine::web {
namespace {

TEST(FetchList, OneFileALineWithEitherLineEnd) {
    // The result is a set, so the order of the lines is not kept and not checked.
    EXPECT_EQ(ReadFetchList("Prefabs/Stages/Stage2.json\nPrefabs/Stages/Stage3.json\n"),
              (std::set<std::string>{"Prefabs/Stages/Stage2.json", "Prefabs/Stages/Stage3.json"}));
    // The carriage return is not part of the name, the blank line adds no entry, and the last line
    // counts though nothing ends it.
    EXPECT_EQ(ReadFetchList("A.json\r\n\r\nB.json"), (std::set<std::string>{"A.json", "B.json"}));
    EXPECT_TRUE(ReadFetchList("").empty());
    EXPECT_TRUE(ReadFetchList("\n\n").empty());
}

TEST(FetchList, AddressPathsEscapeEverythingButPlainNames) {
    struct Case {
        const char* path;
        const char* address;
    };
    // Escaping works byte by byte: the accented letter is two UTF-8 bytes, C3 and A9, so it gives
    // two escapes. A lone percent sign becomes %25.
    const Case cases[] = {
        {"Prefabs/Stages/Stage12.json", "Prefabs/Stages/Stage12.json"},
        {"a-b_c.d~e", "a-b_c.d~e"},
        {"My Stage.json", "My%20Stage.json"},
        {"x?y#z", "x%3Fy%23z"},
        {"100%.json", "100%25.json"},
        {"caf\xC3\xA9", "caf%C3%A9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EncodeAddressPath(c.path), c.address) << c.path;
}

}  // namespace
}  // namespace engine::web
