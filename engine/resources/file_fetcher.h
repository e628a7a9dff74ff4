// Where asset files that no root holds yet can come from. A web page ships its first play in
// one package and leaves the rest on its server until the game asks for it: Resources asks its
// fetcher for a file that none of its roots has, and only for an asynchronous load, which then
// stays pending until the file has arrived.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class FileFetcher {
public:
    using Done = std::function<void(bool fetched)>;

    virtual ~FileFetcher() = default;

    // Whether `file` (a resource path with its extension: "Prefabs/Stages/Stage7.json") is one
    // this fetcher can bring.
    virtual bool Has(std::string_view file) const = 0;
    // Starts bringing `file` into one of the roots. Calls done(true) once a root holds it,
    // done(false) when it could not be brought (usually later; at once is fine too).
    virtual void Fetch(const std::string& file, Done done) = 0;
};

}  // namespace engine
