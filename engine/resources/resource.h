// Base of every loaded asset (templates, audio clips, ...): knows the resource path it was
// loaded under.
#pragma once

#include <memory>
#include <string>

#include "engine/core/class_record.h"

namespace engine {

class Resource {
public:
    ENGINE_CLASS_RECORD_ROOT(Resource)

    Resource() = default;
    virtual ~Resource();
    Resource(const Resource&) = delete;
    Resource& operator=(const Resource&) = delete;

    // The resource path it was loaded under ("Prefabs/UI/MainMenu"); empty if made in code.
    const std::string& path() const { return path_; }
    // The class this asset was made as (each class declares it with ENGINE_RESOURCE).
    virtual const ClassRecord& resourceClass() const { return kClassRecord; }

private:
    friend class Resources;
    std::string path_;
};

// The asset as a T; none when it is none or of another kind.
template <class T>
std::shared_ptr<T> ResourceAs(std::shared_ptr<Resource> asset) {
    if (!asset || !asset->resourceClass().IsA(RecordOf<T>())) return nullptr;
    return std::static_pointer_cast<T>(std::move(asset));
}

}  // namespace engine

// Declares the record of a resource class Self deriving from Base; goes in a public part.
#define ENGINE_RESOURCE(Self, Base) ENGINE_CLASS_RECORD(Self, Base, resourceClass)
