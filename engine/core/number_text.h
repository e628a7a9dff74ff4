// Numbers as text the same way on every platform and in every locale: a dot for the decimal
// point, and the shortest digits that read back as exactly the same value.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// "0.1", "2.5", "1e+300", "-0"; non-finite values give "NaN", "Infinity", "-Infinity".
std::string ShortestText(double value);
std::string ShortestText(float value);
// Reads a whole number text as written above (no spaces around it); false for anything else.
bool ParseNumber(std::string_view text, double& out);

}  // namespace engine
