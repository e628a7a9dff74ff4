// Public operations registered by name ("GameManager.LoadLevel", "SuffixFormat.FormatWithSuffix"),
// so data files (buttons, animation events) and the scenario runner can call them. Arguments
// arrive as text and are converted to the operation's parameter types; a returned value comes
// back as JSON; a returned routine is started on the target component.
#pragma once

#include <charconv>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/scene.h"
#include "engine/time/routine.h"

namespace engine {

using OperationArgs = std::span<const std::string>;

struct OperationResult {
    nlohmann::json value;   // null when the operation returns nothing
    RoutineHandle routine;  // set when the operation started a routine
};

class Operations {
public:
    // target: the component the operation runs on (member operations), or null to use the
    // first one of its type in the scene. Returns false with a message on any misuse.
    using Invoker = std::function<bool(Scene&, Component* target, OperationArgs, OperationResult&,
                                       std::string& error)>;
    // The first component on an object that a member operation can run on; null if none.
    using TargetFinder = Component* (*)(const Object&);

    // The process-wide table: what a program registers before it has an engine, and what a
    // scene without an engine or a file read by a resource cache made outside any engine calls.
    // Each engine owns a table of its own that falls back on this one (see
    // EngineServices::operations()).
    static Operations& Global();
    // The table of the scene's engine; the process-wide one for a scene without an engine.
    static const Operations& Of(const Scene& scene);

    // fallback: looked up for a name this table has not registered itself.
    explicit Operations(const Operations* fallback = nullptr) : fallback_(fallback) {}
    Operations(const Operations&) = delete;
    Operations& operator=(const Operations&) = delete;

    void Register(std::string name, Invoker invoker, TargetFinder findOnObject = nullptr);
    template <class R, class... A>
    void RegisterFunction(std::string name, R (*function)(A...));
    template <class T, class R, class... A>
    void RegisterMethod(std::string name, R (T::*method)(A...)) {
        RegisterMember<T, R, A...>(std::move(name), method);
    }
    template <class T, class R, class... A>
    void RegisterMethod(std::string name, R (T::*method)(A...) const) {
        RegisterMember<T, R, A...>(std::move(name), method);
    }

    bool Has(std::string_view name) const;
    bool Call(std::string_view name, Scene& scene, Component* target, OperationArgs args,
              OperationResult& result, std::string& error) const;
    // The same, with a member operation's target looked up on `scope` first and then in the
    // whole scene, the way animation events reach the components of their own object.
    bool CallOnObject(std::string_view name, Object& scope, OperationArgs args,
                      OperationResult& result, std::string& error) const;
    std::vector<std::string> Names() const;

    // Text to parameter conversion; false when the text is not a value of that type.
    static bool Parse(std::string_view text, bool& out);
    static bool Parse(std::string_view text, int& out);
    static bool Parse(std::string_view text, float& out);
    static bool Parse(std::string_view text, double& out);
    static bool Parse(std::string_view text, std::string& out);
    // Enumerations take their integer value; one outside the enumeration's type is refused.
    template <class E>
    requires std::is_enum_v<E>
    static bool Parse(std::string_view text, E& out) {
        int value = 0;
        if (!Parse(text, value) || !std::in_range<std::underlying_type_t<E>>(value)) return false;
        out = static_cast<E>(value);
        return true;
    }

private:
    // A member operation of T, const or not.
    template <class T, class R, class... A, class Method>
    void RegisterMember(std::string name, Method method);
    template <class... A, size_t... I>
    static bool ParseAll(OperationArgs args, std::tuple<std::decay_t<A>...>& values,
                         std::string& error, std::index_sequence<I...>);
    template <class R, class Fn>
    static void Finish(Fn&& call, Component* owner, OperationResult& result);

    struct Entry {
        Invoker invoke;
        TargetFinder findOnObject = nullptr;
    };
    // This table's entry for the name, else the fallback's; null when neither has one.
    const Entry* Find(std::string_view name) const;

    std::map<std::string, Entry, std::less<>> operations_;
    const Operations* fallback_;
};

template <class... A, size_t... I>
bool Operations::ParseAll(OperationArgs args, std::tuple<std::decay_t<A>...>& values,
                          std::string& error, std::index_sequence<I...>) {
    if (args.size() != sizeof...(A)) {
        error = "takes " + std::to_string(sizeof...(A)) + " argument(s), got " +
                std::to_string(args.size());
        return false;
    }
    bool ok = true;
    ((ok = ok && (Parse(args[I], std::get<I>(values)) ||
                  (error = "argument " + std::to_string(I + 1) + " '" + args[I] +
                           "' is not a valid value",
                   false))),
     ...);
    return ok;
}

template <class R, class Fn>
void Operations::Finish(Fn&& call, Component* owner, OperationResult& result) {
    if constexpr (std::is_void_v<R>) {
        call();
    } else if constexpr (std::is_same_v<R, Routine>) {
        Routine routine = call();
        if (owner) result.routine = owner->StartRoutine(std::move(routine));
    } else {
        result.value = call();
    }
}

template <class R, class... A>
void Operations::RegisterFunction(std::string name, R (*function)(A...)) {
    Register(std::move(name), [function](Scene&, Component* target, OperationArgs args,
                                         OperationResult& result, std::string& error) {
        if constexpr (std::is_same_v<R, Routine>) {
            if (!target)
                return error = "starts a routine, so it needs a component to run on", false;
        }
        std::tuple<std::decay_t<A>...> values;
        if (!ParseAll<A...>(args, values, error, std::index_sequence_for<A...>{})) return false;
        Finish<R>([&] { return std::apply(function, values); }, target, result);
        return true;
    });
}

namespace internal {

// A member operation's call: a plain function for the method's type, with the method pointer
// kept beside it as bytes. Every member operation is then one and the same kind of callable,
// so the Invoker wraps a single type instead of one per registered method (which the web page
// would otherwise carry, a few functions each).
struct MemberCall {
    using Call = bool (*)(const MemberCall&, Scene&, Component*, OperationArgs, OperationResult&,
                          std::string&);
    Call call = nullptr;
    alignas(void*) unsigned char method[2 * sizeof(void*)] = {};

    bool operator()(Scene& scene, Component* target, OperationArgs args, OperationResult& result,
                    std::string& error) const {
        return call(*this, scene, target, args, result, error);
    }
};

}  // namespace internal

template <class T, class R, class... A, class Method>
void Operations::RegisterMember(std::string name, Method method) {
    internal::MemberCall invoke;
    static_assert(sizeof(Method) <= sizeof(invoke.method) && std::is_trivially_copyable_v<Method>);
    std::memcpy(invoke.method, &method, sizeof(Method));
    invoke.call = [](const internal::MemberCall& held, Scene& scene, Component* target,
                     OperationArgs args, OperationResult& result, std::string& error) {
        T* self = target ? As<T>(target) : scene.FindObjectOfType<T>();
        if (!self) {
            error = "no target of the right type in the scene";
            return false;
        }
        std::tuple<std::decay_t<A>...> values;
        if (!ParseAll<A...>(args, values, error, std::index_sequence_for<A...>{})) return false;
        Method method;
        std::memcpy(&method, held.method, sizeof(Method));
        Finish<R>(
            [&] { return std::apply([&](auto&... v) { return (self->*method)(v...); }, values); },
            self, result);
        return true;
    };
    Register(std::move(name), invoke,
             [](const Object& object) -> Component* { return object.GetComponent<T>(); });
}

}  // namespace engine
