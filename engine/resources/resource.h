// Base of every loaded asset (templates, audio clips, ...): knows the resource path it was
// loaded under.
#pragma once

#include <string>

namespace engine {

class Resource {
public:
    Resource() = default;
    virtual ~Resource();
    Resource(const Resource&) = delete;
    Resource& operator=(const Resource&) = delete;

    // The resource path it was loaded under ("Prefabs/UI/MainMenu"); empty if made in code.
    const std::string& path() const { return path_; }

private:
    friend class Resources;
    std::string path_;
};

}  // namespace engine
