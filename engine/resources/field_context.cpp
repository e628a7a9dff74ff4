/*
 * Turns template-local ids into indices, and for a copy being made, on into that copy's own
 * pointers. An unknown id becomes -1, which the accessors in the header turn into null, so no
 * lookup here fails loudly.
 */
#include "engine/resources/field_context.h"

namespace engine {

namespace {

int IndexIn(const std::map<std::string, int, std::less<>>& ids, std::string_view localId) {
    auto found = ids.find(localId);
    return found == ids.end() ? -1 : found->second;
}

}  // namespace

int FieldParseContext::ObjectIndex(std::string_view localId) const {
    return IndexIn(ids_->objects, localId);
}

int FieldParseContext::ComponentIndex(std::string_view localId) const {
    return IndexIn(ids_->components, localId);
}

Object* FieldContext::FindObject(std::string_view localId) const {
    return object(IndexIn(ids_->objects, localId));
}

Component* FieldContext::FindComponent(std::string_view localId) const {
    return component(IndexIn(ids_->components, localId));
}

}  // namespace engine
