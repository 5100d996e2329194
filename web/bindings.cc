// The reading core for JavaScript: a small C interface over core/lumen.h,
// called in memory by the page's worker and by the tests under node.
//
// A caller asks for room, puts the configuration's bytes there, and calls
// one reading; its answers are byte strings (parts) that stay until the next
// reading, to be copied out.  Bytes, not strings: the input file holds the
// configuration's own bytes, which need not be UTF-8, and is downloaded as
// they are.
#include <emscripten/emscripten.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/lumen.h"

namespace {

// The parts of an answer; web/page/core_worker.js names them alike.
enum Part {
  kDiagnostics,  // the diagnostics as JSON values, for the page
  kText,         // lumencheck's text lines
  kJson,         // lumencheck --format=json's lines
  kEffective,    // lumencheck --effective's document
  kInputFile,    // the simulator input file
  kOut,          // lumenprep's standard output besides the input file
  kErr,          // lumenprep's standard error
  kSvg,          // lumenview's picture
  kMessages,     // lumenview's standard error
  kParts
};

// check()'s forms, as the caller's bits ask for them.
constexpr int kTextForm = 1;
constexpr int kJsonForm = 2;

std::vector<char> text;
std::string parts[kParts];

std::string_view given(std::size_t size) { return {text.data(), size < text.size() ? size : text.size()}; }

void clear_parts() {
  for (std::string &p : parts) std::string().swap(p);
}

using nlohmann::json;

json place(const lumen::Place &p) { return {{"line", p.line}, {"column", p.column}, {"offset", p.offset}}; }

const char *severity(lumen::Severity s) {
  switch (s) {
    case lumen::Severity::error: return "error";
    case lumen::Severity::warning: return "warning";
    case lumen::Severity::note: break;
  }
  return "note";
}

// Messages quote the configuration's bytes, which need not be UTF-8: what
// is not becomes U+FFFD, as lumencheck's JSON lines have it.
std::string diagnostics_json(const lumen::CheckResult &r) {
  json list = json::array();
  for (const lumen::Diagnostic &d : r.diagnostics) {
    json fixes = json::array();
    for (const lumen::Edit &e : d.fixes)
      fixes.push_back({{"begin", place(e.begin)}, {"end", place(e.end)}, {"text", e.text}});
    json related = json::array();
    for (const lumen::Related &x : d.related)
      related.push_back({{"begin", place(x.begin)}, {"end", place(x.end)}, {"message", x.message}});
    list.push_back({{"severity", severity(d.severity)},
                    {"code", d.code},
                    {"message", d.message},
                    {"hint", d.hint},
                    {"begin", place(d.begin)},
                    {"end", place(d.end)},
                    {"fixes", std::move(fixes)},
                    {"related", std::move(related)},
                    {"rests_on_errors", d.rests_on_errors}});
  }
  const json answer = {{"status", r.status}, {"has_error", r.has_error}, {"converts", r.converts},
                       {"diagnostics", std::move(list)}};
  return answer.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace

extern "C" {

// Room for a text of `size` bytes; valid until the next call of this.
EMSCRIPTEN_KEEPALIVE char *lumen_text_buffer(std::size_t size) {
  text.resize(size + 1);  // never empty: data() is then a real address
  return text.data();
}

// lumencheck on the first `size` bytes of the buffer, named `name`; `forms`
// asks for the printed forms too (1: text, 2: JSON lines). Returns the status.
EMSCRIPTEN_KEEPALIVE int lumen_check(std::size_t size, const char *name, int forms) {
  clear_parts();
  lumen::CheckOptions options;
  options.text_form = (forms & kTextForm) != 0;
  options.json_form = (forms & kJsonForm) != 0;
  lumen::CheckResult r = lumen::check(given(size), name, options);
  parts[kDiagnostics] = diagnostics_json(r);
  parts[kText] = std::move(r.text);
  parts[kJson] = std::move(r.json);
  return r.status;
}

// lumencheck --effective: the document, and the diagnostics it prints in
// text form. Returns lumencheck's status.
EMSCRIPTEN_KEEPALIVE int lumen_effective(std::size_t size, const char *name) {
  clear_parts();
  lumen::EffectiveResult r = lumen::effective(given(size), name);
  parts[kDiagnostics] = diagnostics_json(r.diagnostics);
  parts[kEffective] = std::move(r.json);
  return r.diagnostics.status;
}

// lumenprep: the input file and what it prints. Returns its status.
EMSCRIPTEN_KEEPALIVE int lumen_convert(std::size_t size) {
  clear_parts();
  lumen::ConvertResult r = lumen::convert(given(size));
  parts[kInputFile] = std::move(r.input_file);
  parts[kOut] = std::move(r.out);
  parts[kErr] = std::move(r.err);
  return r.status;
}

// lumenview: the picture and its messages. Returns its status.
EMSCRIPTEN_KEEPALIVE int lumen_picture(std::size_t size) {
  clear_parts();
  lumen::PictureResult r = lumen::picture(given(size));
  parts[kSvg] = std::move(r.svg);
  parts[kMessages] = std::move(r.messages);
  return r.status;
}

EMSCRIPTEN_KEEPALIVE const char *lumen_part(int part) { return part >= 0 && part < kParts ? parts[part].data() : ""; }

EMSCRIPTEN_KEEPALIVE std::size_t lumen_part_size(int part) {
  return part >= 0 && part < kParts ? parts[part].size() : 0;
}

EMSCRIPTEN_KEEPALIVE const char *lumen_version() { return lumen::version(); }

// The language's keyword texts for hovers, { spelling: text }, as JSON: what
// the keyword means, its unit, its default and what is accepted.
EMSCRIPTEN_KEEPALIVE const char *lumen_keywords() {
  static const std::string texts = [] {
    json all = json::object();
    for (const lumen::Keyword &k : lumen::keywords()) {
      std::string t = k.name + " (" + k.kind + "): " + k.meaning;
      if (!k.unit.empty()) t += " Unit: " + k.unit + ".";
      if (!k.default_value.empty()) t += " Default: " + k.default_value + ".";
      if (!k.accepted.empty()) t += " Accepted: " + k.accepted + ".";
      for (const std::string &spelling : k.spellings) all[spelling] = t;
    }
    return all.dump();
  }();
  return texts.c_str();
}

}  // extern "C"
