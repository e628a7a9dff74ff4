/*
 * Builds a template from JSON in two passes. The first walks the object tree depth first,
 * appending objects and components to flat lists, recording their ids and setting each component's
 * fields aside. The second converts those fields once all ids are known, so a field may refer to
 * something that comes later in the file. Errors carry the JSON path built up on the way down, and
 * the first one ends the parse, leaving the output partly filled.
 */
#include "engine/resources/internal/template_parser.h"

#include <array>
#include <string_view>

#include "engine/resources/field_codec.h"
#include "engine/resources/internal/prepared_fields.h"

namespace engine::internal {

namespace {

using nlohmann::json;

// The root is at depth 0, so depth 64 still passes and 65 is refused; this bounds the recursion of
// ParseObject.
constexpr int kMaxDepth = 64;
constexpr size_t kMostObjects = kMostTemplateObjects;
constexpr size_t kMostComponents = kMostTemplateComponents;
constexpr size_t kMostPerObject = kMostComponentsPerObject;
constexpr std::array<std::string_view, 9> kObjectKeys = {
    "name", "id", "tag", "active", "position", "rotation", "scale", "components", "children"};
constexpr std::array<std::string_view, 4> kComponentKeys = {"type", "id", "enabled", "fields"};

// The fields of one component, converted once every id of the template is known.
struct PendingFields {
    // An index stays good while out_.components grows, where a pointer to the element would not.
    int component;
    // Points into the JSON given to ParseTemplate, which must stay alive and unchanged until
    // PrepareFields has run.
    const json* fields;
    std::string where;
};

class Parser {
public:
    Parser(const ComponentRegistry& registry, TemplateData& out, std::string* error)
        : registry_(registry), out_(out), error_(error) {}

    bool ParseObject(const json& node, int parent, const std::string& where, int depth);
    bool PrepareFields(Resources& resources);

private:
    // Returns false in every case, so a caller can report and leave in one statement. The root's
    // empty path is shown as "/".
    bool Fail(const std::string& where, const std::string& message) {
        *error_ = "at " + (where.empty() ? std::string("/") : where) + ": " + message;
        return false;
    }
    template <size_t N>
    bool CheckKeys(const json& node, const std::array<std::string_view, N>& known,
                   const std::string& where);
    bool ReadId(const json& node, std::map<std::string, int, std::less<>>& ids, int index,
                const std::string& where);
    template <class T>
    bool ReadOptional(const json& node, const char* key, T* out, const std::string& where);
    bool ParseComponent(const json& node, int object, const std::string& where);

    const ComponentRegistry& registry_;
    TemplateData& out_;
    std::string* error_;
    std::vector<PendingFields> pending_;
};

// Refuses any key not on the list, so a misspelt optional key is an error and not a default
// silently kept.
template <size_t N>
bool Parser::CheckKeys(const json& node, const std::array<std::string_view, N>& known,
                       const std::string& where) {
    for (const auto& item : node.items()) {
        bool found = false;
        for (std::string_view key : known)
            found = found || key == item.key();
        if (!found) return Fail(where, "unknown key '" + item.key() + "'");
    }
    return true;
}

// An object or component without an id is fine and is simply not recorded. A duplicate shows in
// emplace, which leaves the earlier entry alone and returns false as its second part. Objects and
// components use separate maps, so one of each may share an id.
bool Parser::ReadId(const json& node, std::map<std::string, int, std::less<>>& ids, int index,
                    const std::string& where) {
    auto id = node.find("id");
    if (id == node.end()) return true;
    if (!id->is_string() || id->get_ref<const std::string&>().empty()) {
        return Fail(where + "/id", "expected a non-empty string");
    }
    if (!ids.emplace(id->get<std::string>(), index).second) {
        return Fail(where + "/id", "id '" + id->get<std::string>() + "' is used twice");
    }
    return true;
}

// An absent key leaves *out untouched, which is how the defaults of ObjectSpec and ComponentSpec
// come through.
template <class T>
bool Parser::ReadOptional(const json& node, const char* key, T* out, const std::string& where) {
    auto value = node.find(key);
    if (value == node.end()) return true;
    std::string problem;
    if (!ReadValue(*value, out, &problem)) return Fail(where + "/" + key, problem);
    return true;
}

// Appends the object before visiting its children, so a parent's index is lower than those of its
// children, and its components are added before theirs, which keeps the component list grouped in
// object order.
bool Parser::ParseObject(const json& node, int parent, const std::string& where, int depth) {
    if (depth > kMaxDepth) return Fail(where, "objects are nested too deeply");
    if (!node.is_object()) return Fail(where, "expected an object");
    if (!CheckKeys(node, kObjectKeys, where)) return false;
    auto name = node.find("name");
    if (name == node.end() || !name->is_string()) return Fail(where, "needs a \"name\" string");

    // The place the object takes at the push_back below; nothing may be appended to the list in
    // between, or the recorded id would name another object.
    const int index = static_cast<int>(out_.objects.size());
    ObjectSpec spec;
    spec.name = name->get<std::string>();
    spec.parent = parent;
    if (!ReadId(node, out_.ids.objects, index, where) ||
        !ReadOptional(node, "tag", &spec.tag, where) ||
        !ReadOptional(node, "active", &spec.active, where) ||
        !ReadOptional(node, "position", &spec.position, where) ||
        !ReadOptional(node, "rotation", &spec.rotation, where) ||
        !ReadOptional(node, "scale", &spec.scale, where)) {
        return false;
    }
    out_.objects.push_back(std::move(spec));

    // Tested after the push, so exactly kMostObjects pass and the next one fails.
    if (out_.objects.size() > kMostObjects) {
        return Fail(where, "more than " + std::to_string(kMostObjects) + " objects");
    }
    if (auto components = node.find("components"); components != node.end()) {
        if (!components->is_array()) return Fail(where + "/components", "expected an array");
        // Checked before any is read, so an absurd list is refused at once.
        if (components->size() > kMostPerObject) {
            return Fail(where + "/components", std::to_string(components->size()) +
                                                   " components on one object, more than " +
                                                   std::to_string(kMostPerObject));
        }
        // Adds this whole list to the components of the objects read before it, so the limit holds
        // for the template and not just for one object.
        if (out_.components.size() + components->size() > kMostComponents) {
            return Fail(where + "/components",
                        "more than " + std::to_string(kMostComponents) + " components");
        }
        for (size_t i = 0; i < components->size(); ++i) {
            const std::string at = where + "/components/" + std::to_string(i);
            if (!ParseComponent((*components)[i], index, at)) return false;
        }
    }
    if (auto children = node.find("children"); children != node.end()) {
        if (!children->is_array()) return Fail(where + "/children", "expected an array");
        for (size_t i = 0; i < children->size(); ++i) {
            const std::string at = where + "/children/" + std::to_string(i);
            if (!ParseObject((*children)[i], index, at, depth + 1)) return false;
        }
    }
    return true;
}

bool Parser::ParseComponent(const json& node, int object, const std::string& where) {
    if (!node.is_object()) return Fail(where, "expected an object");
    if (!CheckKeys(node, kComponentKeys, where)) return false;
    auto type = node.find("type");
    if (type == node.end() || !type->is_string()) return Fail(where, "needs a \"type\" string");
    const int index = static_cast<int>(out_.components.size());
    ComponentSpec spec;
    spec.object = object;
    spec.type = registry_.FindShared(type->get_ref<const std::string&>());
    if (!spec.type) {
        return Fail(where, "unknown component type '" + type->get<std::string>() + "'");
    }
    if (!ReadId(node, out_.ids.components, index, where) ||
        !ReadOptional(node, "enabled", &spec.enabled, where)) {
        return false;
    }
    // Only noted here, because a value may name an id not read yet. A component without this key
    // keeps a field count of 0.
    if (auto fields = node.find("fields"); fields != node.end()) {
        if (!fields->is_object()) return Fail(where + "/fields", "expected an object");
        pending_.push_back({index, &*fields, where + "/fields"});
    }
    out_.components.push_back(std::move(spec));
    return true;
}

// Walks pending_ twice in the same order, and the second walk depends on that: PrepareNext pairs
// the next unprepared slot with whatever value it is given, without comparing names.
bool Parser::PrepareFields(Resources& resources) {
    // Every field is looked up first, so the values can be laid out in one block; a misspelt
    // field stops the lookup there, and is reported after the fields before it were converted,
    // as if each field were looked up and converted in turn.
    PreparedFields& fields = out_.fields;
    std::string unknownAt;  // where the misspelt field is; empty if there is none
    std::string unknown;
    for (const PendingFields& pending : pending_) {
        ComponentSpec& spec = out_.components[pending.component];
        // The fields of one component are added back to back, so a start and a count describe
        // them. After a component with 2 fields, the next one with 3 gets firstField 2 and
        // fieldCount 3.
        spec.firstField = fields.size();
        for (const auto& item : pending.fields->items()) {
            const FieldDescription* field = spec.type->FindField(item.key());
            if (!field) {
                unknownAt = pending.where + "/" + item.key();
                unknown = spec.type->name() + " has no field '" + item.key() + "'";
                break;
            }
            fields.Add(*field);
            ++spec.fieldCount;
        }
        if (!unknownAt.empty()) break;
    }
    fields.Allocate();
    // Holds the type of component i at index i, the same numbering that the component ids map to.
    std::vector<const ComponentType*> types;
    types.reserve(out_.components.size());
    for (const ComponentSpec& spec : out_.components)
        types.push_back(spec.type.get());
    const FieldParseContext context(out_.ids, types, resources);
    for (const PendingFields& pending : pending_) {
        for (const auto& item : pending.fields->items()) {
            // Reached when a misspelt field cut the lookup short: the fields from there on have no
            // slot, and preparing one would read past the end of the list. The break leaves just
            // the inner loop, but later components stop here as well.
            if (fields.preparedCount() == fields.size()) break;
            std::string problem;
            if (!fields.PrepareNext(item.value(), context, &problem)) {
                return Fail(pending.where + "/" + item.key(), problem);
            }
        }
    }
    // An invalid value among the fields before the misspelt one has already returned its own error
    // above.
    return unknownAt.empty() || Fail(unknownAt, unknown);
}

}  // namespace

bool ParseTemplate(const json& root, const ComponentRegistry& registry, Resources& resources,
                   TemplateData* out, std::string* error) {
    Parser parser(registry, *out, error);
    // The root has no parent, hence -1. Fields are converted only after the walk succeeded, since
    // they need the complete id maps.
    return parser.ParseObject(root, -1, "", 0) && parser.PrepareFields(resources);
}

}  // namespace engine::internal
