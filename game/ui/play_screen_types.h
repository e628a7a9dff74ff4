// Registers the in-level display, the leave dialog and the two result screens (their data-file
// fields and public operations by name); called from RegisterScreenTypes.
#pragma once

namespace game {

void RegisterPlayScreenTypes();

}  // namespace game
