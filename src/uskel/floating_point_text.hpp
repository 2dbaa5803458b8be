#pragma once
// A double as an argument error writes it: the fewest significant digits that read back to the
// same value, always with a decimal point; positional for decimal exponents -5 to 15 ("100.0",
// "0.0001", "-0.0"), else with an exponent ("1.25e-7", "1.0e300").

#include <string>

namespace scribane::uskel {

[[nodiscard]] std::string floating_point_text(double value);

}  // namespace scribane::uskel
