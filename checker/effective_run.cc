/*
 * Collects the origins of one file at a time through a parser observer and gathers a document for
 * each file that converts; next_file() drops the previous file's origins, so file_read() must come
 * before it.
 */
#include "checker/effective_run.h"

#include "checker/effective_record.h"

EffectiveRun::EffectiveRun(const SimConfig &record) : record_(record) {
  observer_ = [this](int production, TextSpan span) {
    // The span's end is exclusive: a brace at byte 40 ends at 41.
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
  documents_.push_back(effective_record(record_, origins_, file.name, [&text](SourceOffset at) {
    const SourceText::Place p = text.place(at);
    return LineColumn{p.line, p.column};
  }));
}

std::string EffectiveRun::output(bool several_files) const {
  if (several_files) return dump_effective(documents_) + "\n";
  return documents_.empty() ? std::string() : dump_effective(documents_[0]) + "\n";
}
