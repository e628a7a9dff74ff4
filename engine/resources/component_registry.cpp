/*
 * Keeps component types by name, each with a table of fields, and answers lookups by name or C++
 * class. Registering a type goes through Add, after which the builder fills its fields through
 * AddField. Lookups try the registry's own tables first and then its fallback, so a local
 * registration hides a fallback one of the same name.
 */
#include "engine/resources/component_registry.h"

#include "engine/core/log.h"

namespace engine {

ComponentType::ComponentType(std::string name, const ComponentClass& type, AddToObject addTo,
                             MakeAlone make)
    : name_(std::move(name)), type_(&type), addTo_(addTo), make_(make) {}

ComponentType::~ComponentType() = default;

const FieldDescription* ComponentType::FindField(std::string_view name) const {
    auto found = fields_.find(name);
    return found == fields_.end() ? nullptr : found->second.get();
}

// TypeBuilder::OffsetOf also measures member distances on this instance, so registering a plain
// field already creates it.
const Component& ComponentType::Sample() const {
    // Made on first use: most types are never the target of a checked reference.
    if (!sample_) sample_ = make_();
    return *sample_;
}

void ComponentType::AddField(std::string name, FieldDescription field) {
    field.name = name_ + "." + name;
    auto described = std::make_unique<const FieldDescription>(std::move(field));
    auto [at, added] = fields_.try_emplace(std::move(name));
    // A repeated name leaves the old description in the map; moving it to replaced_ keeps pointers
    // from FindField valid.
    if (!added) replaced_.push_back(std::move(at->second));
    at->second = std::move(described);
}

ComponentRegistry& ComponentRegistry::Global() {
    static ComponentRegistry registry;
    return registry;
}

ComponentType& ComponentRegistry::Add(std::shared_ptr<ComponentType> type) {
    if (auto old = types_.find(type->name()); old != types_.end()) {
        // The replaced type's C++ class no longer answers to this name.
        auto name = names_.find(&old->second->type());
        // A class registered as "A" and then "B" maps to "B", so replacing "A" must leave that
        // entry alone.
        if (name != names_.end() && name->second == type->name()) names_.erase(name);
    }
    names_[&type->type()] = type->name();
    ComponentType& added = *type;
    // Drops the registry's share of a replaced type; holders of a FindShared pointer keep it
    // alive.
    types_[type->name()] = std::move(type);
    return added;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
    // The raw pointer doesn't own the type, so it can dangle once that name is registered again.
    return FindShared(name).get();
}

std::shared_ptr<const ComponentType> ComponentRegistry::FindShared(std::string_view name) const {
    auto found = types_.find(name);
    if (found != types_.end()) return found->second;
    return fallback_ ? fallback_->FindShared(name) : nullptr;
}

std::string_view ComponentRegistry::NameOf(const Component& component) const {
    return NameOf(component.componentClass());
}

std::string_view ComponentRegistry::NameOf(const ComponentClass& type) const {
    auto found = names_.find(&type);
    if (found != names_.end()) return found->second;
    return fallback_ ? fallback_->NameOf(type) : std::string_view();
}

namespace internal {

void ReportCustomFieldError(const FieldContext& context, const std::string& field,
                            const std::string& error) {
    LogError("template '" + context.templatePath() + "': " + field + ": " + error);
}

void ReportWrongKind(const FieldContext& context, const Object& holder, const std::string& field,
                     const Object& target, std::string_view kind) {
    // The kind is empty when the required class has no registered name.
    const std::string wanted = kind.empty() ? std::string("required component") : std::string(kind);
    LogError("template '" + context.templatePath() + "': " + field + " on '" + holder.name() +
             "' points at '" + target.name() + "', which has no " + wanted + "; left empty");
}

}  // namespace internal

}  // namespace engine
