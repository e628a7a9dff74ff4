// The page's list of asset files left on its server (one relative path a line, as the web
// build writes it), and the address a file is fetched from.
#pragma once

#include <set>
#include <string>
#include <string_view>

namespace engine::web {

// The files of a list: one a line, line ends of either kind, blank lines skipped.
std::set<std::string> ReadFetchList(std::string_view text);
// A relative file path as part of an address: every byte but letters, digits, "-._~" and the
// "/" between folders written as %XX, so a name is never read as a query or a fragment.
std::string EncodeAddressPath(std::string_view path);

}  // namespace engine::web
