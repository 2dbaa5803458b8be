/*
 * Formats a double by taking the shortest scientific text std::to_chars gives for it, then
 * rewriting its digits and exponent either positionally or as a mantissa with a bare exponent.
 */
#include "uskel/floating_point_text.hpp"

#include <charconv>
#include <string_view>
#include <system_error>

namespace scribane::uskel {

std::string floating_point_text(double value) {
    char buffer[64];
    // Scientific form gives the fewest digits that read back to the same value, e.g. 100.0 becomes
    // "1e+02".
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    if (ec != std::errc()) {
        return "0.0";
    }
    const std::string_view scientific(buffer, static_cast<std::size_t>(end - buffer));
    const std::size_t e = scientific.find('e');
    std::string_view mantissa = scientific.substr(0, e);
    int exponent = 0;
    // std::from_chars rejects a leading '+', so it is skipped; "-07" parses to -7.
    const std::string_view exponent_text = scientific.substr(e + 1);
    (void)std::from_chars(exponent_text.data() + (exponent_text[0] == '+' ? 1 : 0),
                          exponent_text.data() + exponent_text.size(), exponent);
    std::string sign;
    if (!mantissa.empty() && mantissa[0] == '-') {
        sign = "-";
        mantissa.remove_prefix(1);
    }
    // The mantissa without its point: "1.25" gives "125".
    std::string digits;
    for (const char c : mantissa) {
        if (c != '.') {
            digits += c;
        }
    }
    // "1.25e-07" has exponent -7, so it becomes "1.25e-7"; a single digit gets ".0", as in
    // "1.0e300".
    if (exponent < -5 || exponent >= 16) {
        std::string out = sign + digits.substr(0, 1) + "." + (digits.size() > 1 ? digits.substr(1) : "0");
        return out + "e" + std::to_string(exponent);
    }
    // "1e-04": -(-4)-1 = 3 zeros after "0.", giving "0.0001".
    if (exponent < 0) {
        return sign + "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    const auto integral = static_cast<std::size_t>(exponent) + 1;
    // "1e+02" has integral 3 and digits "1", so two zeros are padded: "100.0"; "-0e+00" gives
    // "-0.0".
    if (digits.size() <= integral) {
        return sign + digits + std::string(integral - digits.size(), '0') + ".0";
    }
    // "1.5e+00" has digits "15" and integral 1, giving "1.5".
    return sign + digits.substr(0, integral) + "." + digits.substr(integral);
}

}  // namespace scribane::uskel
