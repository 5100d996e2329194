// The pieces of the protocol's messages that every feature uses: error
// codes, positions and ranges in the agreed encoding, and reading a
// request's parameters so that a malformed one becomes an error response.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "lsp/document.h"

namespace lsp {

using json = nlohmann::json;

// JSON-RPC's and the protocol's error codes.
enum ErrorCode {
  kParseError = -32700,
  kInvalidRequest = -32600,
  kMethodNotFound = -32601,
  kInvalidParams = -32602,
  kInternalError = -32603,
  kServerNotInitialized = -32002,
  kRequestFailed = -32803,
};

// Thrown by a handler: becomes the error response to its request.
struct RequestError {
  int code;
  std::string message;
};

// A member of an object, of the kind asked for; a RequestError
// (kInvalidParams) naming it when it is missing or of another kind.
const json &member(const json &object, std::string_view name);
std::string string_member(const json &object, std::string_view name);
long long integer_member(const json &object, std::string_view name);
Position position_member(const json &object, std::string_view name);

json position_json(Position p);
json range_json(const Document &d, std::size_t begin, std::size_t end, Encoding e);

// The severities and kinds the protocol numbers.
enum DiagnosticSeverity { kError = 1, kWarning = 2, kInformation = 3 };

}  // namespace lsp
