#include "tests/support/reference_scanner.h"

#include <array>
#include <string>

namespace ref {
namespace {

constexpr size_t form_length(int f) { return std::char_traits<char>::length(kKeywordForms[f].form); }

constexpr auto kFormLengths = [] {
  std::array<size_t, kFormCount> lengths{};
  for (int f = 0; f < kFormCount; ++f) lengths[f] = form_length(f);
  return lengths;
}();

// The forms whose first letter is c, in either case: the walk starts with
// these instead of testing every form at every token.
const auto kFormsByFirst = [] {
  std::array<uint64_t, 256> masks{};
  for (int f = 0; f < kFormCount; ++f) {
    const unsigned char c = static_cast<unsigned char>(kKeywordForms[f].form[0]);
    masks[c] |= uint64_t{1} << f;
    if (c >= 'a' && c <= 'z') masks[c - 32] |= uint64_t{1} << f;
  }
  return masks;
}();

int token_of_rule(int rule) {
  if (rule == kSegRule) return SEGFILE;
  for (const KeywordForm &k : kKeywordForms)
    if (k.rule == rule) return k.token;
  return 0;
}

}  // namespace

void Scanner::scan(std::string_view in, std::vector<Event> &events, std::vector<MatchRun> *runs) {
  index_lines(in);
  size_t p = 0;
  for (;;) {
    Match m = match(in, p);
    if (runs) runs->push_back({p, m.last});
    if (m.rule == 0) return;  // end of input
    act(in, p, m, events);
  }
}

void Scanner::index_lines(std::string_view in) {
  const size_t n = in.size();
  line_end_.assign(n + 1, n);
  last_quote_.assign(n + 1, -1);
  for (size_t i = n; i-- > 0;) {
    if (in[i] == '\n') {
      line_end_[i] = i;
      last_quote_[i] = -1;
    } else {
      line_end_[i] = line_end_[i + 1];
      last_quote_[i] = in[i] == '"' && last_quote_[i + 1] < 0 ? static_cast<int64_t>(i) : last_quote_[i + 1];
    }
  }
}

// Walks from p while some active rule can still match; remembers the
// longest accepted length and its lowest rule.
Scanner::Match Scanner::match(std::string_view in, size_t p) const {
  const size_t n = in.size();
  uint64_t forms = kFormCount == 64 ? ~uint64_t{0} : (uint64_t{1} << kFormCount) - 1;
  bool seg = true, q46 = true, r47 = state == kInQuote, r48 = state == kEndQuote;
  bool integer = true, real = true, word = true, single = true, comment = true, blank = true,
       newline = true, any = true;
  Match best;
  for (size_t j = p;; ++j) {
    const size_t len = j - p;
    // May the state reached after `len` bytes still be extended?
    // (A live keyword form is made of word characters, so `word` covers it.)
    bool extendable = seg || (q46 && len < 2) || r47 || integer || real || word ||
                      (comment && len >= 1) || blank || len == 0;
    if (!extendable) {
      best.last = j - 1;
      return best;
    }
    if (j >= n) {
      best.last = n;
      if (len == 0) best.rule = 0;
      return best;
    }
    if (r47 && forms == 0 && !seg && !q46 && !integer && !real && !word && !comment &&
        !blank && len > 0) {
      // Only the quoted body is alive: it reaches the last quote of the
      // line, and the walk stops at the newline.
      int64_t q = last_quote_[j];
      if (q >= 0) best = {47, static_cast<size_t>(q) - p + 1, 0};
      best.last = line_end_[j];
      return best;
    }
    const unsigned char c = static_cast<unsigned char>(in[j]);
    // Advance every family over c.
    if (len == 0) forms = kFormsByFirst[c];
    for (uint64_t live = len == 0 ? 0 : forms; live != 0; live &= live - 1) {
      const int f = __builtin_ctzll(live);
      if (kFormLengths[f] <= len || static_cast<unsigned char>(kKeywordForms[f].form[len]) != lower(c))
        forms &= ~(uint64_t{1} << f);
    }
    if (seg) seg = len < 3 ? lower(c) == static_cast<unsigned char>("seg"[len]) : in_seg_tail(c);
    if (q46) q46 = len == 0 ? c == '"' : len == 1 && is_word(c);
    if (r47) r47 = c != '\n';
    if (r48) r48 = len == 0 && c == '"';
    if (integer) integer = is_int(c);
    if (real) real = is_real(c);
    if (word) word = is_word(c);
    if (single) single = len == 0 && std::strchr("[]{},=", c) && c != 0;
    if (comment) comment = len == 0 ? c == ';' : c != '\n';
    if (blank) blank = is_blank(c);
    if (newline) newline = len == 0 && c == '\n';
    if (any) any = len == 0 && c != '\n';
    if (!(forms || seg || q46 || r47 || r48 || integer || real || word || single || comment ||
          blank || newline || any)) {
      best.last = j;  // the jam: this byte was read and ends the walk
      return best;
    }
    // The lowest rule that accepts exactly len + 1 bytes.
    const size_t l = len + 1;
    int rule = 0;
    for (uint64_t live = forms; live != 0 && !rule; live &= live - 1) {
      const int f = __builtin_ctzll(live);
      if (kFormLengths[f] == l) rule = kKeywordForms[f].rule;
    }
    if (seg && l >= 3 && (!rule || kSegRule < rule)) rule = kSegRule;
    auto take = [&](bool alive, int r) {
      if (alive && !rule) rule = r;
    };
    take(q46 && l == 2, 46);
    take(r47 && c == '"', 47);
    take(r48, 48);
    take(integer, 49);
    take(real, 50);
    take(word, 51);
    if (single) take(true, 52 + static_cast<int>(std::strchr("[]{},=", c) - "[]{},="));
    take(comment, 58);
    take(blank, 59);
    take(newline, 60);
    take(any, 61);
    if (rule) {
      best.rule = rule;
      best.length = l;
    }
  }
}

void Scanner::act(std::string_view in, size_t &p, const Match &m, std::vector<Event> &events) {
  const int rule = m.rule;
  // Separators, comments, blanks and newlines leave no event.
  if ((rule >= 56 && rule <= 60) || rule == 48) {
    if (rule == 60) ++linenumber;
    if (rule == 48) state = kInitial;
    p += m.length;
    return;
  }
  std::string text(in.substr(p, m.length));
  Event e;
  e.line = linenumber;
  const int r = m.rule;
  if (r == 46) {
    state = kInQuote;
    p += 1;
    return;
  }
  if (r == 47) {
    text.pop_back();
    state = kEndQuote;
    p += text.size();
    e.code = STRING;
    e.text = text;
    events.push_back(e);
    return;
  }
  p += m.length;
  if (r == 48) {
    state = kInitial;
  } else if (r <= 45) {
    e.code = token_of_rule(r);
    e.text = text;
    events.push_back(e);
  } else if (r == 49) {
    e.code = INTEGER;
    e.ival = integer_value(text);
    e.text = text;
    events.push_back(e);
  } else if (r == 50) {
    e.code = FLOAT;
    e.dbits = bits_of(real_value(text));
    e.text = text;
    events.push_back(e);
  } else if (r == 51) {
    e.code = STRING;
    e.text = text;
    events.push_back(e);
  } else if (r >= 52 && r <= 55) {
    e.code = static_cast<unsigned char>(text[0]);
    e.text = text;
    events.push_back(e);
  } else if (r == 60) {
    ++linenumber;
  } else if (r == 61) {
    e.code = Event::kReport;
    e.text = std::string(text.c_str());  // printed with %s: a NUL shows nothing
    events.push_back(e);
  }
}

void BufferModel::replay(size_t input_size, const std::vector<MatchRun> &runs) {
  for (const MatchRun &r : runs) {
    // The matcher reads the end mark whenever it looks past what is held.
    while (r.last >= base + held) {
      if (!refill(input_size, r.start)) break;
    }
  }
}

bool BufferModel::refill(size_t input_size, size_t token_start) {
  ++refills;
  const size_t pending = base + held - token_start;
  base = token_start;
  if (eof_pending) {
    held = pending;
    return false;
  }
  long room = static_cast<long>(capacity) - static_cast<long>(pending) - 1;
  while (room <= 0) {
    capacity = static_cast<int>(capacity * 2) > 0 ? capacity * 2 : capacity + capacity / 8;
    room = static_cast<long>(capacity) - static_cast<long>(pending) - 1;
  }
  const size_t want = std::min<size_t>(static_cast<size_t>(room), kMaxRead);
  const size_t got = std::min(want, input_size - (base + pending));
  held = pending + got;
  if (got == 0) {
    if (pending > 0) eof_pending = true;
    return false;
  }
  return true;
}

}  // namespace ref
