// lumenview's picture of one configuration text, kept as values.
#include <new>

#include "core/clean_state.h"
#include "core/lumen.h"
#include "core/memory_streams.h"
#include "core/read_text.h"
#include "picture/geometry_picture.h"

namespace lumen {

PictureResult picture(std::string_view text, const PictureOptions &) {
  try {
    PictureResult r;
    CleanReading clean;
    // lumenview sends everything but the picture to standard error, in the
    // order printed.
    OutputText messages;
    const KeptReading read = read_text(text, messages, messages);
    r.status = read.status;
    if (read.status == kStatusOk) r.svg = picture::geometry_picture(*read.record);
    r.messages = messages.text();
    return r;
  } catch (const std::bad_alloc &) {
    PictureResult r;
    r.status = kStatusInternal;
    r.messages = out_of_memory_message("picture()");
    return r;
  }
}

}  // namespace lumen
