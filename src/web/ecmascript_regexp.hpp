#pragma once
// An ECMAScript RegExp pattern in Unicode-sets mode (the "v" flag, with or without "i"), checked
// against that grammar and its early errors and rewritten as a PCRE2 pattern that matches the
// same strings. Everything outside the grammar is refused; PCRE2's own syntax never gets through.
//
//   Disjunction   Alternative ("|" Alternative)*
//   Term          ^ $ \b \B (?=…) (?!…) (?<=…) (?<!…)  |  Atom Quantifier?   (assertions take none)
//   Quantifier    * + ? {n} {n,} {n,m}, then an optional "?" (lazy); n <= m
//   Atom          a char other than ^ $ \ . * + ? ( ) [ ] { } |  .  (…)  (?:…)  (?<name>…)  [class]
//                 \1 … \N (N at most the number of groups, forward references allowed)  \k<name>
//                 \d \D \s \S \w \W \p{…} \P{…}  \f \n \r \t \v  \cA-\cZ \ca-\cz  \0 (no digit
//                 after)  \xHH  \uHHHH  \u{H…} (at most 10FFFF; a lead and trail \u pair is one
//                 code point)  \ before ^ $ \ . * + ? ( ) [ ] { } | /
//   [class]       [ … ] or [^ … ]: a union of chars, ranges a-b, nested classes, \q{ab|c|} and
//                 escapes; or operands joined all by "&&" (intersection) or all by "--"
//                 (difference). ( ) [ ] { } / - \ | must be escaped, & - ! # % , : ; < = > @ ` ~
//                 may be; a doubled && !! ## $$ %% ** ++ ,, .. :: ;; << == >> ?? @@ ^^ `` ~~ is
//                 reserved; \b is U+0008. A negated class may not hold strings.
//   \p{…}         General_Category, Script, Script_Extensions (name=value) or a lone category value
//                 or binary property, exact names and aliases (ecmascript_regexp_properties.hpp)
//   group names   distinct; ID_Start then ID_Continue chars, "$", "_", ZWNJ, ZWJ, \u escapes
// Valid ECMAScript that is refused with an error saying so, for want of a PCRE2 form: properties
// of strings (RGI_Emoji, …), Changes_When_NFKC_Casefolded, scripts newer than PCRE2's tables,
// quantifier bounds above 65535, a lookbehind PCRE2 cannot run backwards (not of a fixed length
// per alternative), a backreference inside a lookbehind, and a backreference to a group that a
// repetition may leave unset in a later iteration (ECMAScript clears it, PCRE2 keeps the old
// text). Modifiers "(?i:…)" and repeated group names, newer than the "v" flag, are refused too.

#include <string>
#include <string_view>

#include "support/result.hpp"

namespace scribane::web {

enum class RegexpCase { Sensitive, Insensitive };

// The PCRE2 pattern equivalent to pattern (UTF-8), to be compiled with PCRE2_UTF and
// PCRE2_MATCH_UNSET_BACKREF, plus PCRE2_CASELESS for RegexpCase::Insensitive. The error text
// says what is wrong and at which code point.
[[nodiscard]] Result<std::string> translate_ecmascript_regexp(std::string_view pattern, RegexpCase letter_case);

}  // namespace scribane::web
