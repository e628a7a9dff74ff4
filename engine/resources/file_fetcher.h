// Where asset files that no root holds yet can come from. A web page ships its first play in
// one package and leaves the rest on its server until the game asks for it: Resources asks its
// fetcher for a file that none of its roots has, and only for an asynchronous load, which then
// stays pending until the file has arrived.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

// How a fetch ended: the file is in a root, the try failed (offline, a dropped connection: worth
// trying again), or the server says it has no such file (trying again will not bring it).
enum class FetchOutcome { Fetched, Failed, Missing };

class FileFetcher {
public:
    using Done = std::function<void(FetchOutcome)>;

    virtual ~FileFetcher() = default;

    // Whether `file` (a resource path with its extension: "Prefabs/Stages/Stage7.json") is one
    // this fetcher can bring.
    virtual bool Has(std::string_view file) const = 0;
    // Starts bringing `file` into one of the roots. Calls done(Fetched) once a root holds it,
    // done(Failed) or done(Missing) when it could not be brought (usually later; at once is
    // fine too).
    virtual void Fetch(const std::string& file, Done done) = 0;
    // Gives up the fetch of `file` in flight (it stalled): the fetcher may drop the transfer,
    // and its done may or may not still be called; either way the answer is not waited for.
    virtual void Abandon(const std::string& /*file*/) {}
};

}  // namespace engine
