// The base protocol's framing: whole messages out of bytes in any pieces,
// and what a malformed stream gives instead of a hang or a crash.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lsp/framing.h"

namespace {

using lsp::Frame;

// Takes each complete frame and leaves an unfinished one in the reader, so a test can feed more
// and call this again.
std::vector<Frame> frames_of(lsp::FrameReader &r) {
  std::vector<Frame> out;
  while (r.has_next()) out.push_back(r.next());
  return out;
}

TEST(Framing, MessagesInPiecesOfEverySize) {
  // The second body is six bytes but five characters, so a length counted in characters would cut
  // it short. The third header has a lower-case name and two blanks before its number.
  const std::string stream = lsp::frame("{\"a\":1}") + lsp::frame("[\"é\"]") + "content-length:  2\r\n\r\n{}";
  for (std::size_t piece = 1; piece <= stream.size(); ++piece) {
    lsp::FrameReader r;
    // The last piece may be shorter, as substr stops at the end of the stream. Piece size one
    // splits every header, line end and the two-byte letter.
    for (std::size_t i = 0; i < stream.size(); i += piece) r.feed(std::string_view(stream).substr(i, piece));
    const std::vector<Frame> got = frames_of(r);
    ASSERT_EQ(got.size(), 3u) << piece;
    EXPECT_EQ(got[0].body, "{\"a\":1}");
    EXPECT_EQ(got[1].body, "[\"é\"]");
    EXPECT_EQ(got[2].body, "{}");
    EXPECT_FALSE(r.mid_message());
  }
}

TEST(Framing, AHeaderWithoutALengthIsReportedAndTheNextMessageRead) {
  lsp::FrameReader r;
  // "12x" must not be read as 12, or the reader would swallow the start of the next message as a
  // body.
  r.feed("Content-Type: x\r\n\r\n" + lsp::frame("{}") + "Content-Length: 12x\r\n\r\n" + lsp::frame("[]"));
  const std::vector<Frame> got = frames_of(r);
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].kind, Frame::bad_header);
  EXPECT_EQ(got[1].body, "{}");
  EXPECT_EQ(got[2].kind, Frame::bad_header);
  EXPECT_EQ(got[3].body, "[]");
}

// The body is seven bytes and four are announced, so the leftover ":1}" is skipped up to the next
// header without a frame of its own.
TEST(Framing, ALengthTooShortCutsTheBodyAndTheNextHeaderIsFoundAgain) {
  lsp::FrameReader r;
  r.feed("Content-Length: 4\r\n\r\n{\"a\":1}" + lsp::frame("{\"b\":2}"));
  const std::vector<Frame> got = frames_of(r);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].body, "{\"a\"");
  EXPECT_EQ(got[1].body, "{\"b\":2}");
}

TEST(Framing, ALengthTooLongIsTakenAsTheValueOnceTheStreamIsQuiet) {
  lsp::FrameReader r;
  r.feed("Content-Length: 400\r\n\r\n{\"a\":1}" + lsp::frame("{\"b\":2}"));
  EXPECT_FALSE(r.has_next());
  EXPECT_TRUE(r.mid_message());
  // The call to quiet() does more than ask: it ends the wait for 400 bytes, cuts the body where
  // its JSON value closes, and makes the frames below available. Before it, has_next() has to be
  // false.
  EXPECT_TRUE(r.quiet());
  const std::vector<Frame> got = frames_of(r);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].body, "{\"a\":1}");
  EXPECT_EQ(got[1].body, "{\"b\":2}");
}

TEST(Framing, WhatBeginsNoHeaderIsReportedWhenQuiet) {
  for (const char *stream : {"{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"shutdown\"}", "hello\n"}) {
    lsp::FrameReader r;
    r.feed(stream);
    EXPECT_FALSE(r.has_next());
    EXPECT_TRUE(r.quiet());
    const std::vector<Frame> got = frames_of(r);
    ASSERT_EQ(got.size(), 1u) << stream;
    EXPECT_EQ(got[0].kind, Frame::bad_header);
    EXPECT_FALSE(r.mid_message());
  }
  // A header begun and slow to come is waited for.
  lsp::FrameReader r;
  r.feed("Content-Length: 2\r\n");
  // False means that nothing was given up: the half header stays held, and the next feed completes
  // it.
  EXPECT_FALSE(r.quiet());
  r.feed("\r\n{}");
  EXPECT_EQ(frames_of(r).size(), 1u);
}

TEST(Framing, EndlessGarbageHoldsABoundedBuffer) {
  lsp::FrameReader r;
  const std::string junk(4096, 'x');
  for (int i = 0; i < 1000; ++i) r.feed(junk);
  // About four million bytes went in, yet no more than one header's limit plus one feed may
  // remain.
  EXPECT_LE(r.held(), lsp::kMaxHeaderSize + junk.size());
  r.feed("\r\n\r\n" + lsp::frame("{}"));
  const std::vector<Frame> got = frames_of(r);
  ASSERT_FALSE(got.empty());
  // How many bad headers the junk yields is left open; what matters is that the message after it
  // is read.
  EXPECT_EQ(got.back().body, "{}");
}

TEST(Framing, ABodyBeyondTheLimitIsPassedOverUnread) {
  lsp::FrameReader r;
  r.feed("Content-Length: " + std::to_string(lsp::kMaxBodySize + 1) + "\r\n\r\n");
  const std::string chunk(1 << 20, ' ');
  for (std::size_t left = lsp::kMaxBodySize + 1; left > 0;) {
    const std::size_t n = std::min(left, chunk.size());
    r.feed(std::string_view(chunk).substr(0, n));
    left -= n;
    // Checked after each feed, since the body must be dropped as it arrives and not gathered
    // first.
    ASSERT_EQ(r.held(), 0u);
  }
  r.feed(lsp::frame("{}"));
  const std::vector<Frame> got = frames_of(r);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].kind, Frame::too_large);
  EXPECT_EQ(got[1].body, "{}");
  // A length beyond any number is as good as too large.
  r.feed("Content-Length: 99999999999999999999999999\r\n\r\n");
  // The number overflows 64 bits and must not wrap round to a small length.
  EXPECT_EQ(r.held(), 0u);
}

TEST(Framing, TheEndOfAJsonValue) {
  bool deep = false;
  // The result is the offset just past the closing brace. The brace and the escaped quote inside
  // the string do not count, so the value ends at 12.
  EXPECT_EQ(lsp::json_value_end(" {\"a\":\"}\\\"\"} x", deep), 12u);
  EXPECT_EQ(lsp::json_value_end("[[1],{\"b\":[2]}]", deep), 15u);
  EXPECT_EQ(lsp::json_value_end("{\"a\":", deep), std::string::npos);
  EXPECT_EQ(lsp::json_value_end("12", deep), std::string::npos);
  EXPECT_FALSE(deep);
  // Too deep and unfinished both give npos; only the flag tells them apart.
  EXPECT_EQ(lsp::json_value_end(std::string(lsp::kMaxNesting + 1, '['), deep), std::string::npos);
  EXPECT_TRUE(deep);
}

}  // namespace
