#pragma once
// The Unicode property names of ECMAScript's \p{…} and \P{…}, mapped to PCRE2's spelling.
//
//   \p{Lu} \p{Uppercase_Letter} \p{gc=Lu} \p{General_Category=Lu}   a General_Category value
//   \p{sc=Latn} \p{Script=Latin}                                    a Script value
//   \p{scx=Latn} \p{Script_Extensions=Latin}                        a Script_Extensions value
//   \p{Alpha} \p{Alphabetic}                                        a binary property
//   \p{RGI_Emoji} \p{Basic_Emoji} …                                 a property of strings
// Names and values are matched exactly (case and underscores count), canonical names and
// aliases alike. PCRE2 10.42 has Unicode 14 tables: newer scripts are unsupported, and so is
// Changes_When_NFKC_Casefolded; it has no properties of strings.

#include <string>
#include <string_view>

namespace scribane::web {

enum class PropertyLookup {
    Found,           // pcre2 holds class items for it, e.g. "\\p{sc:Latn}" or "\\P{Cn}"
    Unknown,         // not an ECMAScript property name or value
    OfStrings,       // a property of strings (ECMAScript accepts it only in "v" mode, PCRE2 never)
    Unsupported,     // valid ECMAScript that PCRE2 cannot express
};

struct PropertyEscape {
    PropertyLookup lookup = PropertyLookup::Unknown;
    std::string pcre2;
};

// \p{name=value} is NameValue; \p{name} is Lone, with an empty value.
enum class PropertyForm { Lone, NameValue };
[[nodiscard]] PropertyEscape find_property(std::string_view name, std::string_view value, PropertyForm form);

}  // namespace scribane::web
