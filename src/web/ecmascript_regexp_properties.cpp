/*
 * Resolves the name and value of an ECMAScript property escape to the class item PCRE2
 * understands. It does so by binary search over three sorted tables that pair ECMAScript spellings
 * with PCRE2 spellings, plus two short lists scanned in order. find_property chooses the tables by
 * form: name=value accepts only General_Category and Script or Script_Extensions names, while a
 * lone name tries category values, then binary properties, then the two lists. A hit yields text
 * such as "\p{Lu}", "\p{sc:Latn}" or "\P{Cn}", and a miss yields a kind of failure with empty text
 * for the caller to report.
 */
#include "web/ecmascript_regexp_properties.hpp"

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

namespace scribane::web {

namespace {

using Alias = std::pair<std::string_view, std::string_view>;  // ECMAScript name, PCRE2 name

// General_Category values and their aliases; PCRE2 names a category by its short form.
constexpr Alias category_names[] = {
    {"C", "C"}, {"Cased_Letter", "L&"}, {"Cc", "Cc"}, {"Cf", "Cf"}, {"Close_Punctuation", "Pe"}, {"Cn", "Cn"},
    {"Co", "Co"}, {"Combining_Mark", "M"}, {"Connector_Punctuation", "Pc"}, {"Control", "Cc"}, {"Cs", "Cs"},
    {"Currency_Symbol", "Sc"}, {"Dash_Punctuation", "Pd"}, {"Decimal_Number", "Nd"}, {"Enclosing_Mark", "Me"},
    {"Final_Punctuation", "Pf"}, {"Format", "Cf"}, {"Initial_Punctuation", "Pi"}, {"L", "L"}, {"LC", "L&"},
    {"Letter", "L"}, {"Letter_Number", "Nl"}, {"Line_Separator", "Zl"}, {"Ll", "Ll"}, {"Lm", "Lm"}, {"Lo", "Lo"},
    {"Lowercase_Letter", "Ll"}, {"Lt", "Lt"}, {"Lu", "Lu"}, {"M", "M"}, {"Mark", "M"}, {"Math_Symbol", "Sm"},
    {"Mc", "Mc"}, {"Me", "Me"}, {"Mn", "Mn"}, {"Modifier_Letter", "Lm"}, {"Modifier_Symbol", "Sk"}, {"N", "N"},
    {"Nd", "Nd"}, {"Nl", "Nl"}, {"No", "No"}, {"Nonspacing_Mark", "Mn"}, {"Number", "N"}, {"Open_Punctuation", "Ps"},
    {"Other", "C"}, {"Other_Letter", "Lo"}, {"Other_Number", "No"}, {"Other_Punctuation", "Po"},
    {"Other_Symbol", "So"}, {"P", "P"}, {"Paragraph_Separator", "Zp"}, {"Pc", "Pc"}, {"Pd", "Pd"}, {"Pe", "Pe"},
    {"Pf", "Pf"}, {"Pi", "Pi"}, {"Po", "Po"}, {"Private_Use", "Co"}, {"Ps", "Ps"}, {"Punctuation", "P"},
    {"S", "S"}, {"Sc", "Sc"}, {"Separator", "Z"}, {"Sk", "Sk"}, {"Sm", "Sm"}, {"So", "So"},
    {"Space_Separator", "Zs"}, {"Spacing_Mark", "Mc"}, {"Surrogate", "Cs"}, {"Symbol", "S"},
    {"Titlecase_Letter", "Lt"}, {"Unassigned", "Cn"}, {"Uppercase_Letter", "Lu"}, {"Z", "Z"}, {"Zl", "Zl"},
    {"Zp", "Zp"}, {"Zs", "Zs"}, {"cntrl", "Cc"}, {"digit", "Nd"}, {"punct", "P"},
};

// Script values (long names, short names and the extra aliases), to PCRE2's four-letter code.
constexpr Alias script_names[] = {
    {"Adlam", "Adlm"}, {"Adlm", "Adlm"}, {"Aghb", "Aghb"}, {"Ahom", "Ahom"},
    {"Anatolian_Hieroglyphs", "Hluw"}, {"Arab", "Arab"}, {"Arabic", "Arab"}, {"Armenian", "Armn"},
    {"Armi", "Armi"}, {"Armn", "Armn"}, {"Avestan", "Avst"}, {"Avst", "Avst"}, {"Bali", "Bali"},
    {"Balinese", "Bali"}, {"Bamu", "Bamu"}, {"Bamum", "Bamu"}, {"Bass", "Bass"}, {"Bassa_Vah", "Bass"},
    {"Batak", "Batk"}, {"Batk", "Batk"}, {"Beng", "Beng"}, {"Bengali", "Beng"}, {"Bhaiksuki", "Bhks"},
    {"Bhks", "Bhks"}, {"Bopo", "Bopo"}, {"Bopomofo", "Bopo"}, {"Brah", "Brah"}, {"Brahmi", "Brah"},
    {"Brai", "Brai"}, {"Braille", "Brai"}, {"Bugi", "Bugi"}, {"Buginese", "Bugi"}, {"Buhd", "Buhd"},
    {"Buhid", "Buhd"}, {"Cakm", "Cakm"}, {"Canadian_Aboriginal", "Cans"}, {"Cans", "Cans"}, {"Cari", "Cari"},
    {"Carian", "Cari"}, {"Caucasian_Albanian", "Aghb"}, {"Chakma", "Cakm"}, {"Cham", "Cham"},
    {"Cher", "Cher"}, {"Cherokee", "Cher"}, {"Chorasmian", "Chrs"}, {"Chrs", "Chrs"}, {"Common", "Zyyy"},
    {"Copt", "Copt"}, {"Coptic", "Copt"}, {"Cpmn", "Cpmn"}, {"Cprt", "Cprt"}, {"Cuneiform", "Xsux"},
    {"Cypriot", "Cprt"}, {"Cypro_Minoan", "Cpmn"}, {"Cyrillic", "Cyrl"}, {"Cyrl", "Cyrl"},
    {"Deseret", "Dsrt"}, {"Deva", "Deva"}, {"Devanagari", "Deva"}, {"Diak", "Diak"}, {"Dives_Akuru", "Diak"},
    {"Dogr", "Dogr"}, {"Dogra", "Dogr"}, {"Dsrt", "Dsrt"}, {"Dupl", "Dupl"}, {"Duployan", "Dupl"},
    {"Egyp", "Egyp"}, {"Egyptian_Hieroglyphs", "Egyp"}, {"Elba", "Elba"}, {"Elbasan", "Elba"},
    {"Elym", "Elym"}, {"Elymaic", "Elym"}, {"Ethi", "Ethi"}, {"Ethiopic", "Ethi"}, {"Geor", "Geor"},
    {"Georgian", "Geor"}, {"Glag", "Glag"}, {"Glagolitic", "Glag"}, {"Gong", "Gong"}, {"Gonm", "Gonm"},
    {"Goth", "Goth"}, {"Gothic", "Goth"}, {"Gran", "Gran"}, {"Grantha", "Gran"}, {"Greek", "Grek"},
    {"Grek", "Grek"}, {"Gujarati", "Gujr"}, {"Gujr", "Gujr"}, {"Gunjala_Gondi", "Gong"}, {"Gurmukhi", "Guru"},
    {"Guru", "Guru"}, {"Han", "Hani"}, {"Hang", "Hang"}, {"Hangul", "Hang"}, {"Hani", "Hani"},
    {"Hanifi_Rohingya", "Rohg"}, {"Hano", "Hano"}, {"Hanunoo", "Hano"}, {"Hatr", "Hatr"}, {"Hatran", "Hatr"},
    {"Hebr", "Hebr"}, {"Hebrew", "Hebr"}, {"Hira", "Hira"}, {"Hiragana", "Hira"}, {"Hluw", "Hluw"},
    {"Hmng", "Hmng"}, {"Hmnp", "Hmnp"}, {"Hung", "Hung"}, {"Imperial_Aramaic", "Armi"}, {"Inherited", "Zinh"},
    {"Inscriptional_Pahlavi", "Phli"}, {"Inscriptional_Parthian", "Prti"}, {"Ital", "Ital"}, {"Java", "Java"},
    {"Javanese", "Java"}, {"Kaithi", "Kthi"}, {"Kali", "Kali"}, {"Kana", "Kana"}, {"Kannada", "Knda"},
    {"Katakana", "Kana"}, {"Kayah_Li", "Kali"}, {"Khar", "Khar"}, {"Kharoshthi", "Khar"},
    {"Khitan_Small_Script", "Kits"}, {"Khmer", "Khmr"}, {"Khmr", "Khmr"}, {"Khoj", "Khoj"},
    {"Khojki", "Khoj"}, {"Khudawadi", "Sind"}, {"Kits", "Kits"}, {"Knda", "Knda"}, {"Kthi", "Kthi"},
    {"Lana", "Lana"}, {"Lao", "Laoo"}, {"Laoo", "Laoo"}, {"Latin", "Latn"}, {"Latn", "Latn"},
    {"Lepc", "Lepc"}, {"Lepcha", "Lepc"}, {"Limb", "Limb"}, {"Limbu", "Limb"}, {"Lina", "Lina"},
    {"Linb", "Linb"}, {"Linear_A", "Lina"}, {"Linear_B", "Linb"}, {"Lisu", "Lisu"}, {"Lyci", "Lyci"},
    {"Lycian", "Lyci"}, {"Lydi", "Lydi"}, {"Lydian", "Lydi"}, {"Mahajani", "Mahj"}, {"Mahj", "Mahj"},
    {"Maka", "Maka"}, {"Makasar", "Maka"}, {"Malayalam", "Mlym"}, {"Mand", "Mand"}, {"Mandaic", "Mand"},
    {"Mani", "Mani"}, {"Manichaean", "Mani"}, {"Marc", "Marc"}, {"Marchen", "Marc"},
    {"Masaram_Gondi", "Gonm"}, {"Medefaidrin", "Medf"}, {"Medf", "Medf"}, {"Meetei_Mayek", "Mtei"},
    {"Mend", "Mend"}, {"Mende_Kikakui", "Mend"}, {"Merc", "Merc"}, {"Mero", "Mero"},
    {"Meroitic_Cursive", "Merc"}, {"Meroitic_Hieroglyphs", "Mero"}, {"Miao", "Plrd"}, {"Mlym", "Mlym"},
    {"Modi", "Modi"}, {"Mong", "Mong"}, {"Mongolian", "Mong"}, {"Mro", "Mroo"}, {"Mroo", "Mroo"},
    {"Mtei", "Mtei"}, {"Mult", "Mult"}, {"Multani", "Mult"}, {"Myanmar", "Mymr"}, {"Mymr", "Mymr"},
    {"Nabataean", "Nbat"}, {"Nand", "Nand"}, {"Nandinagari", "Nand"}, {"Narb", "Narb"}, {"Nbat", "Nbat"},
    {"New_Tai_Lue", "Talu"}, {"Newa", "Newa"}, {"Nko", "Nkoo"}, {"Nkoo", "Nkoo"}, {"Nshu", "Nshu"},
    {"Nushu", "Nshu"}, {"Nyiakeng_Puachue_Hmong", "Hmnp"}, {"Ogam", "Ogam"}, {"Ogham", "Ogam"},
    {"Ol_Chiki", "Olck"}, {"Olck", "Olck"}, {"Old_Hungarian", "Hung"}, {"Old_Italic", "Ital"},
    {"Old_North_Arabian", "Narb"}, {"Old_Permic", "Perm"}, {"Old_Persian", "Xpeo"}, {"Old_Sogdian", "Sogo"},
    {"Old_South_Arabian", "Sarb"}, {"Old_Turkic", "Orkh"}, {"Old_Uyghur", "Ougr"}, {"Oriya", "Orya"},
    {"Orkh", "Orkh"}, {"Orya", "Orya"}, {"Osage", "Osge"}, {"Osge", "Osge"}, {"Osma", "Osma"},
    {"Osmanya", "Osma"}, {"Ougr", "Ougr"}, {"Pahawh_Hmong", "Hmng"}, {"Palm", "Palm"}, {"Palmyrene", "Palm"},
    {"Pau_Cin_Hau", "Pauc"}, {"Pauc", "Pauc"}, {"Perm", "Perm"}, {"Phag", "Phag"}, {"Phags_Pa", "Phag"},
    {"Phli", "Phli"}, {"Phlp", "Phlp"}, {"Phnx", "Phnx"}, {"Phoenician", "Phnx"}, {"Plrd", "Plrd"},
    {"Prti", "Prti"}, {"Psalter_Pahlavi", "Phlp"}, {"Qaac", "Copt"}, {"Qaai", "Zinh"}, {"Rejang", "Rjng"},
    {"Rjng", "Rjng"}, {"Rohg", "Rohg"}, {"Runic", "Runr"}, {"Runr", "Runr"}, {"Samaritan", "Samr"},
    {"Samr", "Samr"}, {"Sarb", "Sarb"}, {"Saur", "Saur"}, {"Saurashtra", "Saur"}, {"Sgnw", "Sgnw"},
    {"Sharada", "Shrd"}, {"Shavian", "Shaw"}, {"Shaw", "Shaw"}, {"Shrd", "Shrd"}, {"Sidd", "Sidd"},
    {"Siddham", "Sidd"}, {"SignWriting", "Sgnw"}, {"Sind", "Sind"}, {"Sinh", "Sinh"}, {"Sinhala", "Sinh"},
    {"Sogd", "Sogd"}, {"Sogdian", "Sogd"}, {"Sogo", "Sogo"}, {"Sora", "Sora"}, {"Sora_Sompeng", "Sora"},
    {"Soyo", "Soyo"}, {"Soyombo", "Soyo"}, {"Sund", "Sund"}, {"Sundanese", "Sund"}, {"Sylo", "Sylo"},
    {"Syloti_Nagri", "Sylo"}, {"Syrc", "Syrc"}, {"Syriac", "Syrc"}, {"Tagalog", "Tglg"}, {"Tagb", "Tagb"},
    {"Tagbanwa", "Tagb"}, {"Tai_Le", "Tale"}, {"Tai_Tham", "Lana"}, {"Tai_Viet", "Tavt"}, {"Takr", "Takr"},
    {"Takri", "Takr"}, {"Tale", "Tale"}, {"Talu", "Talu"}, {"Tamil", "Taml"}, {"Taml", "Taml"},
    {"Tang", "Tang"}, {"Tangsa", "Tnsa"}, {"Tangut", "Tang"}, {"Tavt", "Tavt"}, {"Telu", "Telu"},
    {"Telugu", "Telu"}, {"Tfng", "Tfng"}, {"Tglg", "Tglg"}, {"Thaa", "Thaa"}, {"Thaana", "Thaa"},
    {"Thai", "Thai"}, {"Tibetan", "Tibt"}, {"Tibt", "Tibt"}, {"Tifinagh", "Tfng"}, {"Tirh", "Tirh"},
    {"Tirhuta", "Tirh"}, {"Tnsa", "Tnsa"}, {"Toto", "Toto"}, {"Ugar", "Ugar"}, {"Ugaritic", "Ugar"},
    {"Unknown", "Zzzz"}, {"Vai", "Vaii"}, {"Vaii", "Vaii"}, {"Vith", "Vith"}, {"Vithkuqi", "Vith"},
    {"Wancho", "Wcho"}, {"Wara", "Wara"}, {"Warang_Citi", "Wara"}, {"Wcho", "Wcho"}, {"Xpeo", "Xpeo"},
    {"Xsux", "Xsux"}, {"Yezi", "Yezi"}, {"Yezidi", "Yezi"}, {"Yi", "Yiii"}, {"Yiii", "Yiii"},
    {"Zanabazar_Square", "Zanb"}, {"Zanb", "Zanb"}, {"Zinh", "Zinh"}, {"Zyyy", "Zyyy"}, {"Zzzz", "Zzzz"},
};

// Binary properties and their aliases, to the name PCRE2 knows.
constexpr Alias binary_properties[] = {
    {"AHex", "ASCII_Hex_Digit"}, {"ASCII", "ASCII"}, {"ASCII_Hex_Digit", "ASCII_Hex_Digit"},
    {"Alpha", "Alphabetic"}, {"Alphabetic", "Alphabetic"}, {"Any", "Any"}, {"Assigned", "Assigned"},
    {"Bidi_C", "Bidi_Control"}, {"Bidi_Control", "Bidi_Control"}, {"Bidi_M", "Bidi_Mirrored"},
    {"Bidi_Mirrored", "Bidi_Mirrored"}, {"CI", "Case_Ignorable"}, {"CWCF", "Changes_When_Casefolded"},
    {"CWCM", "Changes_When_Casemapped"},
    {"CWL", "Changes_When_Lowercased"}, {"CWT", "Changes_When_Titlecased"},
    {"CWU", "Changes_When_Uppercased"}, {"Case_Ignorable", "Case_Ignorable"}, {"Cased", "Cased"},
    {"Changes_When_Casefolded", "Changes_When_Casefolded"},
    {"Changes_When_Casemapped", "Changes_When_Casemapped"},
    {"Changes_When_Lowercased", "Changes_When_Lowercased"},
    
    {"Changes_When_Titlecased", "Changes_When_Titlecased"},
    {"Changes_When_Uppercased", "Changes_When_Uppercased"}, {"DI", "Default_Ignorable_Code_Point"},
    {"Dash", "Dash"}, {"Default_Ignorable_Code_Point", "Default_Ignorable_Code_Point"}, {"Dep", "Deprecated"},
    {"Deprecated", "Deprecated"}, {"Dia", "Diacritic"}, {"Diacritic", "Diacritic"},
    {"EBase", "Emoji_Modifier_Base"}, {"EComp", "Emoji_Component"}, {"EMod", "Emoji_Modifier"},
    {"EPres", "Emoji_Presentation"}, {"Emoji", "Emoji"}, {"Emoji_Component", "Emoji_Component"},
    {"Emoji_Modifier", "Emoji_Modifier"}, {"Emoji_Modifier_Base", "Emoji_Modifier_Base"},
    {"Emoji_Presentation", "Emoji_Presentation"}, {"Ext", "Extender"}, {"ExtPict", "Extended_Pictographic"},
    {"Extended_Pictographic", "Extended_Pictographic"}, {"Extender", "Extender"},
    {"Gr_Base", "Grapheme_Base"}, {"Gr_Ext", "Grapheme_Extend"}, {"Grapheme_Base", "Grapheme_Base"},
    {"Grapheme_Extend", "Grapheme_Extend"}, {"Hex", "Hex_Digit"}, {"Hex_Digit", "Hex_Digit"},
    {"IDC", "ID_Continue"}, {"IDS", "ID_Start"}, {"IDSB", "IDS_Binary_Operator"},
    {"IDST", "IDS_Trinary_Operator"}, {"IDS_Binary_Operator", "IDS_Binary_Operator"},
    {"IDS_Trinary_Operator", "IDS_Trinary_Operator"}, {"ID_Continue", "ID_Continue"},
    {"ID_Start", "ID_Start"}, {"Ideo", "Ideographic"}, {"Ideographic", "Ideographic"},
    {"Join_C", "Join_Control"}, {"Join_Control", "Join_Control"}, {"LOE", "Logical_Order_Exception"},
    {"Logical_Order_Exception", "Logical_Order_Exception"}, {"Lower", "Lowercase"},
    {"Lowercase", "Lowercase"}, {"Math", "Math"}, {"NChar", "Noncharacter_Code_Point"},
    {"Noncharacter_Code_Point", "Noncharacter_Code_Point"}, {"Pat_Syn", "Pattern_Syntax"},
    {"Pat_WS", "Pattern_White_Space"}, {"Pattern_Syntax", "Pattern_Syntax"},
    {"Pattern_White_Space", "Pattern_White_Space"}, {"QMark", "Quotation_Mark"},
    {"Quotation_Mark", "Quotation_Mark"}, {"RI", "Regional_Indicator"}, {"Radical", "Radical"},
    {"Regional_Indicator", "Regional_Indicator"}, {"SD", "Soft_Dotted"}, {"STerm", "Sentence_Terminal"},
    {"Sentence_Terminal", "Sentence_Terminal"}, {"Soft_Dotted", "Soft_Dotted"},
    {"Term", "Terminal_Punctuation"}, {"Terminal_Punctuation", "Terminal_Punctuation"},
    {"UIdeo", "Unified_Ideograph"}, {"Unified_Ideograph", "Unified_Ideograph"}, {"Upper", "Uppercase"},
    {"Uppercase", "Uppercase"}, {"VS", "Variation_Selector"}, {"Variation_Selector", "Variation_Selector"},
    {"WSpace", "White_Space"}, {"White_Space", "White_Space"}, {"XIDC", "XID_Continue"},
    {"XIDS", "XID_Start"}, {"XID_Continue", "XID_Continue"}, {"XID_Start", "XID_Start"},
    {"space", "White_Space"},
};

// Properties whose members are sequences of code points. They are recognised only so that
// find_property can answer OfStrings instead of Unknown, and they are never mapped to PCRE2 text.
// listed scans them linearly, so their order does not matter.
constexpr std::string_view string_properties[] = {
    "Basic_Emoji", "Emoji_Keycap_Sequence", "RGI_Emoji", "RGI_Emoji_Flag_Sequence", "RGI_Emoji_Modifier_Sequence",
    "RGI_Emoji_Tag_Sequence", "RGI_Emoji_ZWJ_Sequence",
};

// In ECMAScript's tables but not in PCRE2 10.42's (Unicode 15 scripts and one derived property).
constexpr std::string_view unsupported[] = {"Changes_When_NFKC_Casefolded", "CWKCF", "Kawi", "Nag_Mundari", "Nagm"};

// Orders by the ECMAScript name alone, using string_view's byte-wise comparison, which is the same
// order find_alias searches by. In that order uppercase sorts before lowercase, so "cntrl",
// "digit", "punct" and "space" can stand at the ends of their tables and still pass. Two entries
// with the same key would also pass this check.
constexpr bool sorted(const auto& table) {
    return std::is_sorted(std::begin(table), std::end(table),
                          [](const Alias& a, const Alias& b) { return a.first < b.first; });
}
// Checked at compile time, so an entry added out of order fails the build. Without this check, the
// lower_bound search in find_alias could miss such an entry at run time.
static_assert(sorted(category_names) && sorted(script_names) && sorted(binary_properties), "looked up by binary search");

// Returns a pointer to the PCRE2 spelling paired with name, or nullptr when name is not exactly a
// key. The pointer aims into a table of static storage, so it stays valid for the whole run.
template <std::size_t N>
const std::string_view* find_alias(const Alias (&table)[N], std::string_view name) {
    // lower_bound finds the first entry whose key is not less than name, comparing an Alias with a
    // bare string_view through the lambda. This requires the table to be sorted by the same
    // comparison, which the static_assert enforces.
    const auto* it = std::lower_bound(std::begin(table), std::end(table), name,
                                      [](const Alias& alias, std::string_view key) { return alias.first < key; });
    // lower_bound gives only the insertion point, so an exact comparison is still needed. Example:
    // "Latin" lands on {"Latin", "Latn"} and matches. "Lati" lands on the same entry, fails the
    // comparison and yields nullptr. A name sorting after every key lands on end().
    return it != std::end(table) && it->first == name ? &it->second : nullptr;
}

// Linear search for exact equality, used for the two short lists, which need no order.
bool listed(std::string_view name, const auto& list) {
    return std::find(std::begin(list), std::end(list), name) != std::end(list);
}

// Wraps a PCRE2 name as a property escape, with the prefix selecting the kind: empty for a
// category or binary property, "sc:" or "scx:" for a script. Example: prefix "scx:" with "Arab"
// gives \p{scx:Arab}, and prefix "" with "L&" gives \p{L&}.
PropertyEscape found(std::string_view prefix, std::string_view pcre2_name) {
    return {PropertyLookup::Found, "\\p{" + std::string(prefix) + std::string(pcre2_name) + "}"};
}

}  // namespace

// Resolves one \p{…} body that the caller has already split into name and value. Found carries
// class text, while Unknown, OfStrings and Unsupported carry empty text. Lookups are exact, so
// "latin" or "uppercase_letter" is Unknown.
PropertyEscape find_property(std::string_view name, std::string_view value, PropertyForm form) {
    // Only General_Category, Script and Script_Extensions take a value, each under its long and
    // short name. Any other name given a value is Unknown, including a binary property name.
    if (form == PropertyForm::NameValue) {
        if (name == "General_Category" || name == "gc") {
            // The value is looked up among category values. So gc=Lu and
            // General_Category=Uppercase_Letter both give \p{Lu}, and gc=LC gives \p{L&}.
            if (const auto* category = find_alias(category_names, value)) return found("", *category);
            // A category value missing from the table returns the default PropertyEscape, Unknown
            // with empty text. Unlike a script value, a category value is never reported as
            // Unsupported.
            return {};
        }
        // Script and Script_Extensions share the script table and differ only in the prefix chosen
        // below.
        const bool script = name == "Script" || name == "sc";
        if (!script && name != "Script_Extensions" && name != "scx") return {};
        // Example: name "Script_Extensions" with value "Latin" leaves script false, the table
        // gives "Latn", and the result is \p{scx:Latn}. Name "sc" with the same value gives
        // \p{sc:Latn}.
        if (const auto* code = find_alias(script_names, value)) return found(script ? "sc:" : "scx:", *code);
        // A script value that misses the table is Unsupported if it is on the list of names
        // PCRE2's tables lack, such as "Kawi". Otherwise it is Unknown.
        return {listed(value, unsupported) ? PropertyLookup::Unsupported : PropertyLookup::Unknown, {}};
    }
    // Lone form, where the value is ignored. A category value alone, such as Lu or Letter, is
    // tried first, then binary properties. Script values are never looked up alone, so "Latin" by
    // itself ends up Unknown.
    if (const auto* category = find_alias(category_names, name)) return found("", *category);
    // The Assigned test below compares the PCRE2 spelling, not the key. Its result \P{Cn} is still
    // a single class item for the caller.
    if (const auto* binary = find_alias(binary_properties, name)) {
        // PCRE2 has no "Assigned": it is every category but Cn.
        if (*binary == "Assigned") return {PropertyLookup::Found, "\\P{Cn}"};
        // Example: "Alpha" gives \p{Alphabetic}, and "space" gives \p{White_Space}.
        return found("", *binary);
    }
    // These two lists are tried only after the mapping tables miss. Each match gets its own kind,
    // so the caller can say why it refuses a valid name instead of calling it unknown.
    if (listed(name, string_properties)) return {PropertyLookup::OfStrings, {}};
    if (listed(name, unsupported)) return {PropertyLookup::Unsupported, {}};
    // Anything else, including an empty name, falls back to Unknown with empty text.
    return {};
}

}  // namespace scribane::web
