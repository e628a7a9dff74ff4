// How the UI's own field types are read from data files: enums by name ("center", "radial")
// and events as lists of operation calls. Included only where the UI registers its types.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/resources/field_codec.h"
#include "engine/scene/operations.h"
#include "engine/text/text_layout.h"
#include "engine/ui/ui_event.h"
#include "engine/ui/ui_image.h"

namespace engine::internal {

// These tables hold the exact, case-sensitive spellings accepted in data files, and their order is
// the order in which an error message lists them. They are passed to EnumByName by reference as
// template arguments, which needs objects with static storage, as inline constexpr variables at
// namespace scope are.
inline constexpr std::array<std::pair<const char*, HorizontalAlign>, 3> kHorizontalNames = {
    {{"left", HorizontalAlign::Left},
     {"center", HorizontalAlign::Center},
     {"right", HorizontalAlign::Right}}};
inline constexpr std::array<std::pair<const char*, VerticalAlign>, 3> kVerticalNames = {
    {{"top", VerticalAlign::Top},
     {"middle", VerticalAlign::Middle},
     {"bottom", VerticalAlign::Bottom}}};
inline constexpr std::array<std::pair<const char*, ImageShape>, 2> kShapeNames = {
    {{"rect", ImageShape::Rect}, {"circle", ImageShape::Circle}}};
inline constexpr std::array<std::pair<const char*, FillMethod>, 4> kFillMethodNames = {
    {{"none", FillMethod::None},
     {"horizontal", FillMethod::Horizontal},
     {"vertical", FillMethod::Vertical},
     {"radial", FillMethod::Radial}}};
inline constexpr std::array<std::pair<const char*, FillOrigin>, 4> kFillOriginNames = {
    {{"left", FillOrigin::Left},
     {"right", FillOrigin::Right},
     {"top", FillOrigin::Top},
     {"bottom", FillOrigin::Bottom}}};

// An enum read from one of the names in its table.
template <class E, const auto& Names>
struct EnumByName {
    using Prepared = E;
    // Compares the value with each name in turn and writes out only on a match. The list of names
    // for the error is built in the same loop, so it is complete just when no name matched: "oval"
    // against kShapeNames ends as: expected one of "rect", "circle".
    static bool Prepare(const nlohmann::json& value, const FieldParseContext&, E* out,
                        std::string* error) {
        std::string expected;
        for (const auto& [name, member] : Names) {
            // get_ref throws on a value of another type, so is_string has to be tested first; a
            // number or null then matches nothing and gets the same error as a wrong name.
            if (value.is_string() && value.template get_ref<const std::string&>() == name) {
                *out = member;
                return true;
            }
            expected += expected.empty() ? "\"" : ", \"";
            expected += std::string(name) + "\"";
        }
        *error = "expected one of " + expected;
        return false;
    }
    static void Apply(const E& prepared, const FieldContext&, E& member) { member = prepared; }
};

// Each enum's codec is only its table bound to EnumByName. A new enum needs a table and a
// specialization like these.
template <>
struct FieldCodec<HorizontalAlign> : EnumByName<HorizontalAlign, kHorizontalNames> {};
template <>
struct FieldCodec<VerticalAlign> : EnumByName<VerticalAlign, kVerticalNames> {};
template <>
struct FieldCodec<ImageShape> : EnumByName<ImageShape, kShapeNames> {};
template <>
struct FieldCodec<FillMethod> : EnumByName<FillMethod, kFillMethodNames> {};
template <>
struct FieldCodec<FillOrigin> : EnumByName<FillOrigin, kFillOriginNames> {};

// An event: [{"operation": NAME, "target": {"component": ID} or null, "args": [TEXT, ...]}].
// The operation must be registered when the template loads.
struct PreparedCall {
    std::string operation;
    // Stays -1 when the data gives no target; Apply tests for >= 0 to tell the two cases apart.
    int target = -1;  // template component index
    std::vector<std::string> args;
};

// Kept outside the template below because the parsing doesn't depend on the signal's argument
// types, so one function serves every UiSignal.
bool PrepareUiCalls(const nlohmann::json& value, const FieldParseContext& context,
                    std::vector<PreparedCall>* out, std::string* error);

// Reading has two stages. Prepare checks the JSON and keeps a target as an index into the
// template's components; Apply later turns that index into a reference to a component through the
// context it is given.
template <class... A>
struct FieldCodec<UiSignal<A...>> {
    using Prepared = std::vector<PreparedCall>;
    static bool Prepare(const nlohmann::json& value, const FieldParseContext& context,
                        Prepared* out, std::string* error) {
        return PrepareUiCalls(value, context, out, error);
    }
    static void Apply(const Prepared& prepared, const FieldContext& context,
                      UiSignal<A...>& member) {
        // The prepared list replaces the calls the signal already holds; without this, applying
        // twice would double them.
        member.calls.clear();
        for (const PreparedCall& call : prepared) {
            // The third value records whether the data named a target, separately from what the
            // reference itself holds. The prepared calls are const and stay intact, so the same
            // list can be applied again.
            member.calls.push_back({call.operation, Ref<Component>(context.component(call.target)),
                                    call.target >= 0, call.args});
        }
    }
};

}  // namespace engine::internal
