/*
 * Defines the asset base class's virtual destructor out of line.
 */
#include "engine/resources/resource.h"

namespace engine {

Resource::~Resource() = default;

}  // namespace engine
