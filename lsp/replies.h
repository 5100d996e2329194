// The protocol's side of the features (lsp/features.h): each request's
// parameters read from its message and the feature's answer written as the
// result the protocol defines for it; and the diagnostics as published.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "lsp/features.h"

namespace lsp {

// The requests about an open document, each with its `params`.
nlohmann::json hover_reply(Context &c, const nlohmann::json &params);
nlohmann::json completion_reply(Context &c, const nlohmann::json &params);
nlohmann::json code_actions_reply(Context &c, const nlohmann::json &params);
nlohmann::json inlay_hints_reply(Context &c, const nlohmann::json &params);
nlohmann::json document_symbols_reply(Context &c, const nlohmann::json &params);
nlohmann::json folding_ranges_reply(Context &c, const nlohmann::json &params);
nlohmann::json semantic_tokens_reply(Context &c, const nlohmann::json &params);
nlohmann::json document_links_reply(Context &c, const nlohmann::json &params);
nlohmann::json formatting_reply(Context &c, const nlohmann::json &params);
nlohmann::json range_formatting_reply(Context &c, const nlohmann::json &params);

// The semantic tokens' legend, for the capabilities.
nlohmann::json semantic_tokens_legend();

// textDocument/publishDiagnostics's diagnostics (lsp/diagnostics.cc).
nlohmann::json diagnostics(Context &c);
// One of them, as published (code actions name the diagnostics they fix).
nlohmann::json diagnostic_json(Context &c, const lumen::Diagnostic &d);

}  // namespace lsp
