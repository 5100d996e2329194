/*
 * Reads request parameters and builds positions and ranges for replies. The typed readers all go
 * through member(), so a wrong parameter leaves as a RequestError naming it.
 */
#include "lsp/protocol.h"

#include <climits>

#include <nlohmann/json.hpp>

namespace lsp {

namespace {

[[noreturn]] void invalid(std::string_view name, const char *what) {
  throw RequestError{kInvalidParams, "`" + std::string(name) + "` " + what};
}

}  // namespace

// The reference points into `object` and lasts no longer than it does.
const json &member(const json &object, std::string_view name) {
  if (!object.is_object()) invalid(name, "is asked of something that is not an object");
  const auto it = object.find(name);
  if (it == object.end()) invalid(name, "is missing");
  return *it;
}

std::string string_member(const json &object, std::string_view name) {
  const json &v = member(object, name);
  if (!v.is_string()) invalid(name, "is not a string");
  return v.get<std::string>();
}

// A number written as 5.0 is refused too. The unsigned test must come before the conversion, which
// would turn 2^63 into a negative number.
long long integer_member(const json &object, std::string_view name) {
  const json &v = member(object, name);
  if (!v.is_number_integer()) invalid(name, "is not an integer");
  // Unsigned values beyond the signed range are far past any line.
  if (v.is_number_unsigned() && v.get<unsigned long long>() > static_cast<unsigned long long>(LLONG_MAX))
    return LLONG_MAX;
  return v.get<long long>();
}

// An error inside names `line` or `character`, not the position.
Position position_member(const json &object, std::string_view name) {
  const json &p = member(object, name);
  return {integer_member(p, "line"), integer_member(p, "character")};
}

json position_json(Position p) { return {{"line", p.line}, {"character", p.character}}; }

// `begin` and `end` are offsets into the document, converted in the encoding `e`.
json range_json(const Document &d, std::size_t begin, std::size_t end, Encoding e) {
  return {{"start", position_json(d.position(begin, e))}, {"end", position_json(d.position(end, e))}};
}

}  // namespace lsp
