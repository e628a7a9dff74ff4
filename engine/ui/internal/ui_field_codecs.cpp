/*
 * Turns the JSON form of a UI event into prepared operation calls. PrepareUiCalls walks the list
 * and hands each element to PrepareCall, which checks its keys, its operation name, its target and
 * its arguments in that order. The first failure ends the work. Messages gain context on the way
 * out: each level puts its own place in front of the text already in the error string.
 */
#include "engine/ui/internal/ui_field_codecs.h"

#include "engine/resources/resources.h"

namespace engine::internal {

namespace {

bool Fail(std::string* error, std::string message) {
    *error = std::move(message);
    return false;
}

// Fills call field by field while checking, so on failure it may be half written; the caller drops
// it then. "target" and "args" may be left out, which keeps the defaults of PreparedCall.
bool PrepareCall(const nlohmann::json& node, const FieldParseContext& context, PreparedCall* call,
                 std::string* error) {
    if (!node.is_object()) return Fail(error, "expected {\"operation\": ..., \"args\": [...]}");
    // Unknown keys are refused before anything is read, so a misspelt "arg" is reported instead of
    // quietly giving a call without arguments.
    for (const auto& item : node.items()) {
        if (item.key() != "operation" && item.key() != "target" && item.key() != "args") {
            return Fail(error, "unknown key '" + item.key() + "'");
        }
    }
    auto operation = node.find("operation");
    if (operation == node.end() || !operation->is_string()) {
        return Fail(error, "needs an \"operation\" name");
    }
    call->operation = operation->get<std::string>();
    if (!context.resources().operations().Has(call->operation)) {
        return Fail(error, "no operation named '" + call->operation + "'");
    }
    if (auto target = node.find("target"); target != node.end()) {
        if (!ReadLocalReference(*target, "component", &FieldParseContext::ComponentIndex, context,
                                &call->target, error)) {
            // ReadLocalReference has left its reason in *error; the longer message is built from
            // it before Fail overwrites the string.
            return Fail(error, "\"target\": " + *error);
        }
    }
    if (auto args = node.find("args"); args != node.end()) {
        if (!args->is_array()) return Fail(error, "\"args\" must be a list of texts");
        for (const nlohmann::json& arg : *args) {
            if (!arg.is_string()) return Fail(error, "\"args\" must be a list of texts");
            call->args.push_back(arg.get<std::string>());
        }
    }
    return true;
}

}  // namespace

// An empty list is valid and gives no calls. If element 1 lacks its operation, the error reads:
// [1]: needs an "operation" name. The calls before the bad one stay in out, so out counts only
// when this returns true.
bool PrepareUiCalls(const nlohmann::json& value, const FieldParseContext& context,
                    std::vector<PreparedCall>* out, std::string* error) {
    if (!value.is_array()) return Fail(error, "expected a list of operation calls");
    out->clear();
    for (size_t i = 0; i < value.size(); ++i) {
        PreparedCall call;
        if (!PrepareCall(value[i], context, &call, error)) {
            *error = "[" + std::to_string(i) + "]: " + *error;
            return false;
        }
        out->push_back(std::move(call));
    }
    return true;
}

}  // namespace engine::internal
