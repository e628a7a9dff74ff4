// The converted field values of one template, all in one block of storage laid out when the
// template loads: each value sits where its field's codec says it fits, is made and converted
// once, copied into every new component, and unmade when the template goes.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/resources/component_registry.h"

namespace engine::internal {

class PreparedFields {
public:
    PreparedFields() = default;
    ~PreparedFields();
    PreparedFields(const PreparedFields&) = delete;
    PreparedFields& operator=(const PreparedFields&) = delete;

    // Makes room for one more field's value; only before Allocate.
    void Add(const FieldDescription& field);
    // Takes the storage for every field added.
    void Allocate();
    // Makes the value of the next field not yet prepared and converts it from value; false
    // (with *error) when the value is invalid. Fields are prepared in the order they were added.
    bool PrepareNext(const nlohmann::json& value, const FieldParseContext& context,
                     std::string* error);
    // Sets fields [first, first + count) on a new component.
    void Apply(size_t first, size_t count, Component& component, const FieldContext& context) const;

    size_t size() const { return fields_.size(); }
    size_t preparedCount() const { return prepared_; }

private:
    struct Slot {
        const FieldDescription* field;
        size_t offset;  // in bytes, within storage_
    };
    void* ValueAt(const Slot& slot) const;

    std::vector<Slot> fields_;
    size_t bytes_ = 0;
    std::unique_ptr<std::max_align_t[]> storage_;
    size_t prepared_ = 0;  // fields_[0, prepared_) hold a made value
};

}  // namespace engine::internal
