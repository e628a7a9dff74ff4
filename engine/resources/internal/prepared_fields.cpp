/*
 * Keeps values of differing types in one block of raw storage and runs their lifetime by hand
 * through each field's codec. Calls come in stages: every Add, then one Allocate, then PrepareNext
 * once per field, after which Apply can copy a range of values to a component. The count of values
 * made so far ties these together, since it picks the next slot and tells the destructor how many
 * to unmake.
 */
#include "engine/resources/internal/prepared_fields.h"

namespace engine::internal {

PreparedFields::~PreparedFields() {
    // Newest first, like members of a struct.
    while (prepared_ > 0) {
        --prepared_;
        const Slot& slot = fields_[prepared_];
        slot.field->codec->destroy(ValueAt(slot));
    }
}

void PreparedFields::Add(const FieldDescription& field) {
    const size_t align = field.codec->align;
    // Rounds the end of the block up to the field's alignment: with 5 bytes used and an alignment
    // of 4, (5 + 3) / 4 * 4 gives offset 8.
    const size_t offset = (bytes_ + align - 1) / align * align;
    fields_.push_back({&field, offset});
    bytes_ = offset + field.codec->size;
}

void PreparedFields::Allocate() {
    const size_t units = (bytes_ + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
    // Left uninitialised: each value is made in place as its field is prepared.
    storage_.reset(new std::max_align_t[units]);
}

bool PreparedFields::PrepareNext(const nlohmann::json& value, const FieldParseContext& context,
                                 std::string* error) {
    const Slot& slot = fields_[prepared_];
    const FieldCodecTable& codec = *slot.field->codec;
    void* place = ValueAt(slot);
    codec.construct(place);
    ++prepared_;  // made, so unmade with the rest even if the conversion fails
    return codec.prepare(value, context, place, error);
}

void PreparedFields::Apply(size_t first, size_t count, Component& component,
                           const FieldContext& context) const {
    for (size_t i = first; i < first + count; ++i) {
        const Slot& slot = fields_[i];
        const FieldDescription& field = *slot.field;
        const void* value = ValueAt(slot);
        if (field.apply) {
            field.apply(field, value, component, context);
        } else {
            field.codec->apply(value, context, &component, field.offset);
        }
    }
}

void* PreparedFields::ValueAt(const Slot& slot) const {
    return reinterpret_cast<std::byte*>(storage_.get()) + slot.offset;
}

}  // namespace engine::internal
