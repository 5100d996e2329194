#include "checker/reading/stray_characters.h"

#include <cstdint>
#include <cstdio>

#include "checker/messages/problem_messages.h"

namespace {

// The continuation bytes a UTF-8 lead byte announces; -1 for a byte that
// begins no character.
int continuations(unsigned char c) {
  if (c >= 0xC2 && c <= 0xDF) return 1;
  if (c >= 0xE0 && c <= 0xEF) return 2;
  if (c >= 0xF0 && c <= 0xF4) return 3;
  return -1;
}

bool is_continuation(unsigned char c) { return c >= 0x80 && c <= 0xBF; }

}  // namespace

void StrayCharacters::dropped(unsigned char c, long long at) {
  if (c == '\r') {
    // One warning for the file: a file saved with old Mac line ends has one per line.
    if (carriage_returns_++ == 0) {
      ProblemReport p = describe_carriage_returns(1);
      carriage_return_index_ = out_->add(p.code, at, at + 1, std::move(p.message), std::move(p.hint));
    }
    return;
  }
  if (last_.end == at) {
    if (last_.missing > 0 && is_continuation(c)) {
      if (last_.end == last_.begin + 1) last_.second = c;
      last_.bytes[last_.end - last_.begin] = c;
      --last_.missing;
      extend_last();
      return;
    }
    // The same byte again, when it is a character of its own.
    if (last_.missing == 0 && last_.byte == c && continuations(c) < 0) {
      ++last_.count;
      extend_last();
      return;
    }
  }
  finish_last();
  ProblemReport p = describe_stray_character(static_cast<char>(c));
  last_ = {out_->add(p.code, at, at + 1, std::move(p.message), std::move(p.hint)), at, at + 1, c, 0,
           continuations(c) > 0 ? continuations(c) : 0, 1, {c, 0, 0, 0}};
  // A blank, not nothing: the character ends the word before it, as a blank does.
  if (last_.index >= 0) out_->kept_at(last_.index).fix = {at, at + 1, " "};
}

void StrayCharacters::extend_last() {
  ++last_.end;
  if (last_.index >= 0) out_->kept_at(last_.index).fix.end = last_.end;
}

void StrayCharacters::finish_last() {
  if (last_.index >= 0 && last_.end - last_.begin > 1) to_complete_.push_back(last_);
  last_ = Run{};
}

StrayCharacters::Last StrayCharacters::last_before(long long offset, long long not_before) const {
  if (last_.end < 0 || last_.end > offset || last_.begin < not_before || last_.missing > 0) return {};
  return {last_.byte, last_.second, last_.begin, last_.end};
}

void StrayCharacters::withdraw_last() {
  if (last_.index >= 0) out_->withdraw(last_.index);
  last_ = Run{};
}

void StrayCharacters::complete() {
  finish_last();
  for (const Run &r : to_complete_) {
    Diagnostic &d = out_->kept_at(r.index);
    d.end = r.end;
    // A run of one byte, or one character of several.
    const std::size_t length = static_cast<std::size_t>(r.count > 1 ? 1 : r.end - r.begin);
    std::string instead;
    ProblemReport p = describe_stray_text(std::string_view(reinterpret_cast<const char *>(r.bytes), length),
                                          r.count, &instead);
    d.message = std::move(p.message);
    d.hint = std::move(p.hint);
    if (!instead.empty()) d.fix.text = std::move(instead);
  }
  to_complete_.clear();
  if (carriage_returns_ > 1 && carriage_return_index_ >= 0) {
    ProblemReport p = describe_carriage_returns(carriage_returns_);
    out_->kept_at(carriage_return_index_).message = std::move(p.message);
  }
}
