// What lumenprep makes of one configuration text, kept as values.
#include <cstring>
#include <new>

#include "core/clean_state.h"
#include "core/lumen.h"
#include "core/memory_streams.h"
#include "core/read_text.h"
#include "output/input_file.h"

namespace lumen {

ConvertResult convert(std::string_view text) {
  try {
    ConvertResult r;
    // Made before the streams and the reading, so it is destroyed after them and the lock is still
    // held while they go.
    CleanReading clean;
    OutputText out, err;
    KeptReading read = read_text(text, out, err);
    r.status = read.status;
    if (read.status == kStatusOk) {
      OutputText input_file;
      // A missing stream or a failed write counts as memory running out, and the handler below
      // turns it into kStatusInternal.
      if (input_file.stream() == nullptr || write_input_file_to(*read.record, input_file.stream()) != 0)
        throw std::bad_alloc();
      r.input_file = input_file.text();
    }
    r.out = out.text();
    r.err = err.text();
    if (read.status != kStatusOk) {
      // The report is cut from the copies in r, so both must be filled first. With an offset of 12
      // in 40 bytes of text it is the last 28. The offset is checked because substr throws
      // std::out_of_range past the end, which the handler below does not catch.
      const std::string &ending = read.ending_stream == out.stream() ? r.out : r.err;
      if (read.ending_stream != nullptr && read.ending_offset >= 0 &&
          static_cast<std::size_t>(read.ending_offset) <= ending.size())
        r.report = ending.substr(static_cast<std::size_t>(read.ending_offset));
    }
    return r;
  } catch (const std::bad_alloc &) {
    ConvertResult r;
    r.status = kStatusInternal;
    r.err = r.report = out_of_memory_message("convert()");
    return r;
  }
}

}  // namespace lumen
