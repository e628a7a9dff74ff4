/*
 * Converts JSON field values into C++ values, with the overload picked by the type of the output
 * pointer. Success returns true; a failure returns false and leaves a message in *error, which
 * must not be null. Number arrays share one checked reader, so the vector and quaternion overloads
 * only assemble its results. References to objects and components become template indices here,
 * with -1 for null, and a component index can then be checked against what the field accepts.
 */
#include <cmath>
#include <limits>

#include "engine/resources/component_registry.h"
#include "engine/resources/field_codec.h"

namespace engine::internal {

namespace {

bool Fail(std::string* error, std::string message) {
    *error = std::move(message);
    return false;
}

// count numbers from a JSON array of exactly one of the allowed lengths.
bool ReadNumbers(const nlohmann::json& value, size_t minCount, size_t maxCount, float* out,
                 size_t* count, std::string* error) {
    const std::string expected = minCount == maxCount
                                     ? "an array of " + std::to_string(minCount) + " numbers"
                                     : "an array of " + std::to_string(minCount) + " or " +
                                           std::to_string(maxCount) + " numbers";
    // The length check comes before the loop because out has room for only maxCount floats.
    if (!value.is_array() || value.size() < minCount || value.size() > maxCount) {
        return Fail(error, "expected " + expected);
    }
    for (size_t i = 0; i < value.size(); ++i) {
        // Earlier elements are already in out when a later one fails, so callers pass a local
        // array and leave their own result untouched.
        if (!value[i].is_number()) return Fail(error, "expected " + expected);
        out[i] = value[i].get<float>();
    }
    *count = value.size();
    return true;
}

}  // namespace

bool ReadValue(const nlohmann::json& value, bool* out, std::string* error) {
    if (!value.is_boolean()) return Fail(error, "expected true or false");
    *out = value.get<bool>();
    return true;
}

bool ReadValue(const nlohmann::json& value, int* out, std::string* error) {
    // Unsigned values go first because a huge one would wrap in the int64_t read below:
    // 18446744073709551615 would become -1 and pass the range check.
    if (value.is_number_unsigned()) {
        const auto number = value.get<uint64_t>();
        if (number > static_cast<uint64_t>(std::numeric_limits<int>::max())) {
            return Fail(error, "integer out of range");
        }
        *out = static_cast<int>(number);
        return true;
    }
    // A number written with a fraction is refused even when whole: 3.0 is stored as a float, not
    // an integer.
    if (!value.is_number_integer()) return Fail(error, "expected an integer");
    const auto number = value.get<int64_t>();
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
        return Fail(error, "integer out of range");
    }
    *out = static_cast<int>(number);
    return true;
}

bool ReadValue(const nlohmann::json& value, float* out, std::string* error) {
    // Integers count as numbers too, so 2 reads as 2.0f.
    if (!value.is_number()) return Fail(error, "expected a number");
    *out = value.get<float>();
    return true;
}

bool ReadValue(const nlohmann::json& value, double* out, std::string* error) {
    if (!value.is_number()) return Fail(error, "expected a number");
    *out = value.get<double>();
    return true;
}

bool ReadValue(const nlohmann::json& value, std::string* out, std::string* error) {
    if (!value.is_string()) return Fail(error, "expected a string");
    *out = value.get<std::string>();
    return true;
}

bool ReadValue(const nlohmann::json& value, glm::vec2* out, std::string* error) {
    float numbers[2];
    size_t count = 0;
    if (!ReadNumbers(value, 2, 2, numbers, &count, error)) return false;
    *out = glm::vec2(numbers[0], numbers[1]);
    return true;
}

bool ReadValue(const nlohmann::json& value, glm::vec3* out, std::string* error) {
    float numbers[3];
    size_t count = 0;
    if (!ReadNumbers(value, 3, 3, numbers, &count, error)) return false;
    *out = glm::vec3(numbers[0], numbers[1], numbers[2]);
    return true;
}

bool ReadValue(const nlohmann::json& value, glm::vec4* out, std::string* error) {
    // The fourth number stays 1 when the array has three: [1, 0.5, 0] gives (1, 0.5, 0, 1).
    float numbers[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    size_t count = 0;
    if (!ReadNumbers(value, 3, 4, numbers, &count, error)) return false;
    *out = glm::vec4(numbers[0], numbers[1], numbers[2], numbers[3]);
    return true;
}

bool ReadValue(const nlohmann::json& value, glm::quat* out, std::string* error) {
    float numbers[4];
    size_t count = 0;
    if (!ReadNumbers(value, 3, 4, numbers, &count, error)) return false;
    // Four numbers are a quaternion in x, y, z, w order; three are Euler angles in degrees.
    if (count == 4) {
        // The constructor takes w first, hence numbers[3] in front.
        const glm::quat q(numbers[3], numbers[0], numbers[1], numbers[2]);
        const float length = glm::length(q);
        // Written as a negated comparison so that a NaN length is refused as well. Other lengths
        // are normalized: [0, 0, 0, 2] becomes the identity.
        if (!(length > 1e-6f)) return Fail(error, "the quaternion has zero length");
        *out = q / length;
        return true;
    }
    // Same order as Transform::SetLocalEulerAngles: z, then x, then y.
    const glm::vec3 r = glm::radians(glm::vec3(numbers[0], numbers[1], numbers[2]));
    *out = glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return true;
}

// The member pointer chooses which id map is searched, so one function serves both kinds of
// reference. An id that is not found fails, but *out has been set to -1 by then.
bool ReadLocalReference(const nlohmann::json& value, const char* key,
                        int (FieldParseContext::*lookup)(std::string_view) const,
                        const FieldParseContext& context, int* out, std::string* error) {
    if (value.is_null()) {
        *out = -1;
        return true;
    }
    const std::string expected = std::string("expected {\"") + key + "\": \"<id>\"} or null";
    // The size check refuses extra keys beside the expected one.
    if (!value.is_object() || value.size() != 1 || !value.contains(key)) {
        return Fail(error, expected);
    }
    const nlohmann::json& id = value[key];
    if (!id.is_string()) return Fail(error, expected);
    const std::string& name = id.get_ref<const std::string&>();
    *out = (context.*lookup)(name);
    if (*out < 0) return Fail(error, std::string("no ") + key + " with id '" + name + "'");
    return true;
}

// The index must be a valid one: ComponentTypeAt does no bounds check, so the -1 of a null
// reference has to be handled before this call.
bool ComponentTypeMatches(const FieldParseContext& context, int index,
                          bool (*accepts)(const Component*), std::string* error) {
    const ComponentType& type = context.ComponentTypeAt(index);
    // The predicate takes a component, not a type, so the type's sample stands in for the
    // component the reference will lead to.
    if (accepts(&type.Sample())) return true;
    return Fail(error, "refers to a " + type.name() + ", which this field cannot hold");
}

bool ReadResourcePath(const nlohmann::json& value, std::string* out, std::string* error) {
    if (value.is_null()) {
        out->clear();
        return true;
    }
    // An empty string is refused because an empty *out already means null.
    if (!value.is_string() || value.get_ref<const std::string&>().empty()) {
        return Fail(error, "expected a resource path or null");
    }
    *out = value.get<std::string>();
    return true;
}

}  // namespace engine::internal
