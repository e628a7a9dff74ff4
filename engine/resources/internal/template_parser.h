// Turns a template's JSON into TemplateData, checking every key, type and reference.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "engine/resources/internal/template_data.h"

namespace engine::internal {

// False (with *error naming where and what) when the template is invalid.
bool ParseTemplate(const nlohmann::json& root, const ComponentRegistry& registry,
                   Resources& resources, TemplateData* out, std::string* error);

}  // namespace engine::internal
