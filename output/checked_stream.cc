#include "output/checked_stream.h"

#include <cerrno>

void CheckedStream::fail(int error) {
  if (!failed()) error_ = error != 0 ? error : EIO;  // GCOVR_EXCL_BR_LINE: the failures passed here all set errno; EIO stands in should one not
}

void CheckedStream::write_failed() { fail(errno); }

void CheckedStream::give_buffer() { setvbuf(out_, buffer_, _IOFBF, sizeof buffer_); }
