// What a class is at run time: its name and the class it derives from, for the class families
// the engine looks up by kind (components, loaded resources). The engine asks whether an object
// is some class through this chain rather than the compiler's type records, which the builds
// leave out. Each family has a root class and a macro its classes declare themselves with
// (ENGINE_COMPONENT, ENGINE_RESOURCE); a class that left it out would answer as its base, so the
// lookups refuse such a class at compile time.
#pragma once

#include <string_view>
#include <type_traits>

namespace engine {

class ClassRecord {
public:
    constexpr ClassRecord(std::string_view name, const ClassRecord* base)
        : name_(name), base_(base) {}
    ClassRecord(const ClassRecord&) = delete;
    ClassRecord& operator=(const ClassRecord&) = delete;

    std::string_view name() const { return name_; }
    // The class this one derives from; null for a family's root.
    const ClassRecord* base() const { return base_; }

    // Whether this class is `other` or derives from it. Chains are a few links long.
    bool IsA(const ClassRecord& other) const {
        for (const ClassRecord* at = this; at; at = at->base_) {
            if (at == &other) return true;
        }
        return false;
    }

private:
    std::string_view name_;
    const ClassRecord* base_;
};

// Whether T and each class it names as its base declared their own record rather than
// inheriting a base's.
template <class T>
constexpr bool DeclaresClassRecord() {
    using Self = std::remove_cv_t<T>;
    if constexpr (!std::is_same_v<typename Self::RecordSelf, Self> ||
                  !std::is_base_of_v<typename Self::RecordBase, Self>) {
        return false;
    } else if constexpr (std::is_same_v<typename Self::RecordBase, Self>) {
        return true;  // a family's root
    } else {
        return DeclaresClassRecord<typename Self::RecordBase>();
    }
}

// The record of T, checked to be T's own.
template <class T>
constexpr const ClassRecord& RecordOf() {
    static_assert(DeclaresClassRecord<T>(),
                  "the class must declare itself (ENGINE_COMPONENT or ENGINE_RESOURCE)");
    return std::remove_cv_t<T>::kClassRecord;
}

}  // namespace engine

// The record of Self, deriving from Base, answered by the family's virtual `accessor`.
#define ENGINE_CLASS_RECORD(Self, Base, accessor)                                    \
    using RecordSelf = Self;                                                         \
    using RecordBase = Base;                                                         \
    static constexpr ::engine::ClassRecord kClassRecord{#Self, &Base::kClassRecord}; \
    const ::engine::ClassRecord& accessor() const override {                         \
        return kClassRecord;                                                         \
    }

// Declares a family's root class; goes in a public part of it.
#define ENGINE_CLASS_RECORD_ROOT(Self) \
    using RecordSelf = Self;           \
    using RecordBase = Self;           \
    static constexpr ::engine::ClassRecord kClassRecord{#Self, nullptr};
