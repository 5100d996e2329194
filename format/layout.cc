#include <algorithm>

#include "core/lumen.h"
#include "format/format.h"
#include "lang/lexmod.h"

namespace layout {

using lumen::GrammarWalk;
using lumen::lex;
using lumen::Lexed;
using lumen::Span;
using lumen::Standing;
using lumen::Token;

namespace {

constexpr std::string_view kIndent = "  ";
// Between the longest line of a run and the comments aligned after it.
constexpr std::size_t kCommentGap = 2;

// How a token is set off from the one before it.
enum class Break { none, space, line };

// What the room before a token holds, as far as the layout keeps it.
struct Gap {
  struct Comment {
    std::string_view text;  // without the blanks at its end
    bool trailing;          // on the line of the token before it
    bool blank_before;      // a blank line before it
  };
  std::vector<Comment> comments;
  bool blank_before_token = false;  // a blank line after the last comment (or the token before)
  bool verbatim = false;            // holds a stray character: kept byte for byte
};

std::string_view trimmed_end(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// `after_token`: whether a token comes before the gap (else it opens the file).
Gap read_gap(std::string_view text, bool after_token) {
  Gap g;
  int newlines = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') {
      ++newlines;
    } else if (c == ' ' || c == '\t' || c == ',' || c == '=' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
    } else if (c == ';') {
      std::size_t end = text.find('\n', i);
      if (end == std::string_view::npos) end = text.size();
      g.comments.push_back({trimmed_end(text.substr(i, end - i)), after_token && newlines == 0 && g.comments.empty(),
                            newlines >= 2});
      newlines = 0;
      i = end - 1;
    } else {
      g.verbatim = true;
      return g;
    }
  }
  g.blank_before_token = newlines >= 2;
  return g;
}

// The output, line by line: each line's code, and the comment that ends it.
class Lines {
 public:
  bool at_line_start() const { return code_.empty() && comment_.empty(); }
  void put(std::string_view s) { code_.append(s); }
  void end_line() {
    lines_.push_back({std::move(code_), std::string(comment_)});
    code_.clear();
    comment_ = {};
  }
  void end_line_if_open() {
    if (!at_line_start()) end_line();
  }
  void blank_line() {
    end_line_if_open();
    if (!lines_.empty() && !(lines_.back().code.empty() && lines_.back().comment.empty())) end_line();
  }
  void indent(int level) {
    for (int i = 0; i < level; ++i) put(kIndent);
  }
  void trailing_comment(std::string_view c) { comment_ = c; }
  // Bytes kept as they are: their line ends end lines here too.
  void put_verbatim(std::string_view s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
      if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') continue;
      if (s[i] == '\n') end_line();
      else code_.push_back(s[i]);
    }
  }
  std::string finish(bool crlf);

 private:
  struct Line {
    std::string code;
    std::string comment;
  };
  std::vector<Line> lines_;
  std::string code_;
  std::string_view comment_;
};

// Characters, not bytes: a quoted name may hold UTF-8.
std::size_t width(std::string_view s) {
  return static_cast<std::size_t>(
      std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string Lines::finish(bool crlf) {
  end_line_if_open();
  while (!lines_.empty() && lines_.back().code.empty() && lines_.back().comment.empty()) lines_.pop_back();
  for (Line &l : lines_) {
    std::string_view code = trimmed_end(l.code);
    l.code.resize(code.size());
  }
  // Runs of lines that end in a comment after code: the comments aligned.
  for (std::size_t i = 0; i < lines_.size();) {
    std::size_t j = i;
    std::size_t widest = 0;
    while (j < lines_.size() && !lines_[j].comment.empty() && !lines_[j].code.empty())
      widest = std::max(widest, width(lines_[j++].code));
    for (std::size_t k = i; k < j; ++k) lines_[k].code.append(widest + kCommentGap - width(lines_[k].code), ' ');
    i = j > i ? j : i + 1;
  }
  const std::string_view eol = crlf ? "\r\n" : "\n";
  std::string out;
  for (const Line &l : lines_) out.append(l.code).append(l.comment).append(eol);
  return out;
}

bool crlf_lines(std::string_view text) {
  const std::size_t lf = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  std::size_t crlf = 0;
  for (std::size_t i = 1; i < text.size(); ++i)
    if (text[i] == '\n' && text[i - 1] == '\r') ++crlf;
  return lf > 0 && crlf == lf;
}

// The blocks written on one line with no comment inside: by the index of
// their `{`, the index of the `}` that closes them.
std::vector<std::size_t> one_line_blocks(std::string_view text, const Lexed &lexed) {
  const std::vector<Token> &t = lexed.tokens;
  std::vector<std::size_t> closing(t.size(), 0);
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i].code != '{') continue;
    std::size_t k = i + 1;
    while (k < t.size() && t[k].code != '}' && t[k].code != '{') ++k;
    if (k == t.size() || t[k].code != '}') continue;
    const std::size_t from = t[i].span.end, to = t[k].span.begin;
    const bool one_line = text.substr(from, to - from).find('\n') == std::string_view::npos;
    const bool commented = std::any_of(lexed.comments.begin(), lexed.comments.end(),
                                       [&](const Span &c) { return c.begin >= from && c.end <= to; });
    if (one_line && !commented) closing[i] = k;
  }
  return closing;
}

std::string place_of(const lumen::Place &p) {
  return "line " + std::to_string(p.line) + ", column " + std::to_string(p.column);
}

std::string line_of(std::string_view text, std::size_t offset) {
  return "line " + std::to_string(std::count(text.begin(), text.begin() + static_cast<long>(offset), '\n') + 1);
}

// Why a file that does not convert is left as it is: its first error.
std::string first_error(std::string_view text) {
  const lumen::CheckResult r = lumen::check(text);
  for (const lumen::Diagnostic &d : r.diagnostics) {
    if (d.severity != lumen::Severity::error) continue;
    std::string reason = d.begin.line > 0 ? place_of(d.begin) + ": " : "";
    return reason + d.message;
  }
  return "it does not convert";
}

std::string laid_out(std::string_view text, const Lexed &lexed) {
  const std::vector<Token> &t = lexed.tokens;
  const std::vector<std::size_t> closing = one_line_blocks(text, lexed);
  Lines out;
  GrammarWalk walk;
  int depth = 0;
  std::size_t one_line_until = 0;  // the `}` of the one-line block the tokens are in
  std::size_t from = 0;
  for (std::size_t i = 0; i <= t.size(); ++i) {
    const bool end = i == t.size();
    const std::size_t to = end ? text.size() : t[i].span.begin;
    const std::string_view room = text.substr(from, to - from);
    const Gap gap = read_gap(room, i > 0);

    Break brk = Break::line;
    int level = depth;
    if (!end) {
      const Standing standing = walk.standing(t[i].code);
      walk.feed(t[i].code);
      // A statement ends a block left open (the grammar takes it there,
      // and the block registers nothing): it stands at the top level.
      if (standing == Standing::statement) depth = level = 0;
      const bool in_one_line = i > 0 && i <= one_line_until;
      if (i == 0 || standing == Standing::statement) brk = Break::line;
      else if (standing == Standing::item) brk = in_one_line ? Break::space : Break::line;
      else if (t[i - 1].code == '[' || t[i].code == ']') brk = Break::none;
      else brk = Break::space;
      if (t[i].code == '}') level = std::max(0, depth - 1);
      else if (standing == Standing::inside) level = depth + 1;
      // A property after the block's `}` still belongs to the block.
      else if (standing == Standing::item) level = std::max(1, depth);
    }
    if (gap.verbatim) {
      out.put_verbatim(room);
    } else {
      bool commented = false;
      for (const Gap::Comment &c : gap.comments) {
        commented = true;
        if (c.trailing) {
          out.trailing_comment(c.text);
          out.end_line();
          continue;
        }
        if (c.blank_before) out.blank_line();
        out.end_line_if_open();
        // Before a `}`, at the level of the block's properties.
        out.indent(end ? 0 : t[i].code == '}' ? depth : brk == Break::line ? level : depth + 1);
        out.put(c.text);
        out.end_line();
      }
      if (!end) {
        if (brk == Break::line || commented) {
          if (brk == Break::line && gap.blank_before_token) out.blank_line();
          out.end_line_if_open();
          out.indent(brk == Break::line ? level : depth + 1);
        } else if (brk == Break::space) {
          out.put(" ");
        }
      }
    }
    if (end) break;
    out.put(text.substr(t[i].span.begin, t[i].span.end - t[i].span.begin));
    if (t[i].code == '{') {
      ++depth;
      if (closing[i] != 0) one_line_until = closing[i];
    } else if (t[i].code == '}') {
      depth = std::max(0, depth - 1);
    }
    from = t[i].span.end;
  }
  return out.finish(crlf_lines(text));
}

}  // namespace

Formatted format(std::string_view text) {
  Formatted f;
  const lumen::ConvertResult before = lumen::convert(text);
  if (!before.ok()) {
    f.reason = first_error(text);
    return f;
  }
  const Lexed lexed = lex(text);
  if (lexed.too_large) {
    f.reason = "the file is too large to format";
    return f;
  }
  if (lexed.open_quote != std::string::npos) {
    f.reason = line_of(text, lexed.open_quote) +
               ": a quote is left open there, so that moving its line would change what follows it";
    return f;
  }
  f.text = laid_out(text, lexed);

  // The same tokens, the same input file.
  const Lexed again = lex(f.text);
  bool same = again.tokens.size() == lexed.tokens.size() && again.open_quote == std::string::npos;
  for (std::size_t i = 0; same && i < lexed.tokens.size(); ++i) {
    const Span a = lexed.tokens[i].span, b = again.tokens[i].span;
    same = lexed.tokens[i].code == again.tokens[i].code &&
           text.substr(a.begin, a.end - a.begin) == std::string_view(f.text).substr(b.begin, b.end - b.begin);
  }
  if (same) {
    const lumen::ConvertResult after = lumen::convert(f.text);
    same = after.ok() && after.input_file == before.input_file;
  }
  if (!same) {
    f.text.clear();
    f.reason = "formatting would change what the file means (a fault of the formatter); left as it is";
    return f;
  }
  f.ok = true;
  // The rooms between tokens that differ.
  std::size_t a = 0, b = 0;
  for (std::size_t i = 0; i <= lexed.tokens.size(); ++i) {
    const bool end = i == lexed.tokens.size();
    const std::size_t a_to = end ? text.size() : lexed.tokens[i].span.begin;
    const std::size_t b_to = end ? f.text.size() : again.tokens[i].span.begin;
    const std::string_view was = text.substr(a, a_to - a);
    const std::string_view now = std::string_view(f.text).substr(b, b_to - b);
    if (was != now) f.replacements.push_back({a, a_to, std::string(now)});
    if (end) break;
    a = lexed.tokens[i].span.end;
    b = again.tokens[i].span.end;
  }
  return f;
}

}  // namespace layout
