#include "checker/effective/effective_run.h"

#include "checker/effective/effective_record.h"

EffectiveRun::EffectiveRun(const SimConfig &record) : record_(record) {
  observer_ = [this](int production, TextSpan span) {
    origins_.on_reduction(production, span.begin, span.end - 1, record_);
  };
}

const ReductionObserver &EffectiveRun::next_file() {
  origins_.clear();
  return observer_;
}

void EffectiveRun::file_read(const CheckedFile &file) {
  if (!file.converts) return;
  const SourceText &text = file.text;
  write_effective_record(documents_.emplace_back(), record_, origins_, file.name, [&text](SourceOffset at) {
    const SourceText::Place p = text.place(at);
    return LineColumn{p.line, p.column};
  });
}

std::string EffectiveRun::output(bool several_files) const {
  if (!several_files) return documents_.empty() ? std::string() : documents_[0] + "\n";
  if (documents_.empty()) return "[]\n";
  // In the array each document lies a level deeper: two more blanks at the
  // start of each of its lines (a raw newline is never inside a string).
  std::string out = "[";
  for (const std::string &document : documents_) {
    out += out.size() == 1 ? "\n  " : ",\n  ";
    for (std::size_t from = 0;;) {
      const std::size_t newline = document.find('\n', from);
      if (newline == std::string::npos) {
        out.append(document, from);
        break;
      }
      out.append(document, from, newline + 1 - from).append("  ");
      from = newline + 1;
    }
  }
  return out += "\n]\n";
}
