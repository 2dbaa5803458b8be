/*
 * Maps a simdjson DOM element type to the JsonKind used in argument-error texts: all three numeric
 * types become Number, and NULL_VALUE or any unlisted type becomes Null, as in the on-demand
 * mapping of invoke_arguments.cpp.
 */
#pragma once
// The kind of a parsed JSON value, for argument-error texts.

#include <simdjson.h>

#include "uskel/invoke_arguments.hpp"

namespace scribane::uskel {

[[nodiscard]] inline JsonKind json_kind(simdjson::dom::element_type type) noexcept {
    using simdjson::dom::element_type;
    switch (type) {
    case element_type::ARRAY: return JsonKind::Array;
    case element_type::OBJECT: return JsonKind::Object;
    case element_type::INT64:
    case element_type::UINT64:
    case element_type::DOUBLE: return JsonKind::Number;
    case element_type::STRING: return JsonKind::String;
    case element_type::BOOL: return JsonKind::Boolean;
    case element_type::NULL_VALUE: break;
    }
    return JsonKind::Null;
}

}  // namespace scribane::uskel
