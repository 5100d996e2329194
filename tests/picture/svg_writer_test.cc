// The SVG writer: number formats, escaping of arbitrary bytes, elements.
#include "picture/svg_writer.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Checks the text that the SVG writer produces, from single numbers and strings up to whole
// documents. One table gives the expected result of three number formats, and a further test
// compares the coordinate format with the standard library over thousands of values. A second
// table of byte strings serves both the escaping test and the sanitising test. The last two tests
// build small documents through chained calls and compare them in full, line breaks and
// indentation included.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A null fixed skips that check, for values whose full decimal text would run to hundreds of
// digits.
struct NumberCase {
  double value;
  const char *fixed, *exact, *label;
};

// 8.464101615137755 shows the three formats side by side: two decimals, the shortest text that
// reads back equal, and six significant digits. The exact form of 100000000 is 1e+08 because that
// is shorter. NaN and the infinities become 0 as coordinates and exact values but keep their names
// in labels, and a value that rounds to zero loses its minus sign.
const NumberCase kNumbers[] = {
    {0.0, "0", "0", "0"},
    {-0.0, "0", "0", "0"},
    {2.0, "2", "2", "2"},
    {-2.5, "-2.5", "-2.5", "-2.5"},
    {123.456, "123.46", "123.456", "123.456"},
    {0.1, "0.1", "0.1", "0.1"},
    {0.30000000000000004, "0.3", "0.30000000000000004", "0.3"},
    {-0.001, "0", "-0.001", "-0.001"},
    {1e-10, "0", "1e-10", "1e-10"},
    {100000000.0, "100000000", "1e+08", "1e+08"},
    {1234567.0, "1234567", "1234567", "1.23457e+06"},
    {8.464101615137755, "8.46", "8.464101615137755", "8.4641"},
    {1e300, nullptr, "1e+300", "1e+300"},
    {DBL_MAX, nullptr, "1.7976931348623157e+308", "1.79769e+308"},
    {5e-324, "0", "5e-324", "4.94066e-324"},
    {kNaN, "0", "0", "nan"},
    {-kNaN, "0", "0", "nan"},
    {kInf, "0", "0", "inf"},
    {-kInf, "0", "0", "-inf"},
};

TEST(SvgNumbers, FixedExactAndLabelFormats) {
  for (const NumberCase &c : kNumbers) {
    SCOPED_TRACE(c.exact);
    if (c.fixed != nullptr) {
      EXPECT_EQ(svg::fixed(c.value), c.fixed);
    }
    EXPECT_EQ(svg::exact(c.value), c.exact);
    EXPECT_EQ(svg::label(c.value), c.label);
    // Shortest text that reads back as the same double.
    if (std::isfinite(c.value)) {
      // Infinities and NaN are left out because they are written as 0. Negative zero passes
      // although its sign is dropped, since -0.0 == 0.0.
      EXPECT_EQ(std::strtod(svg::exact(c.value).c_str(), nullptr), c.value);
    }
  }
  // Huge but finite values are written out in full, digit by digit.
  EXPECT_EQ(svg::fixed(1e300).size(), 301u);
  // DBL_MAX has 309 digits before the point, and the minus sign makes 310.
  EXPECT_EQ(svg::fixed(-DBL_MAX).size(), 310u);
  EXPECT_EQ(svg::fixed(2.0 / 3.0, 4), "0.6667");
}

// Coordinates take their own way to two decimals: the same text as the
// library's correctly rounded conversion, trimmed, on ties (exact binary
// halves of a hundredth), at every magnitude a double below 2^53 takes,
// and at the boundary itself.
TEST(SvgNumbers, CoordinatesAsTheLibraryRoundsThem) {
  // Trimming stops at the decimal point, so zeros of the whole part survive: 100.00 becomes "100."
  // and then "100". -0.001 goes through "-0.00" and "-0" to "0".
  auto library = [](double v) {
    char buf[400];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
    std::string s(buf, end);
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s == "-0" ? std::string("0") : s;
  };
  // 0.125 is held exactly and is a true tie, which goes to the even digit, 0.12. 1.005 is held
  // slightly below its decimal value and gives 1, so code that multiplies by 100 and then rounds
  // can go wrong here.
  std::vector<double> values = {0.125, 0.375, 2.675, 1.005, 0.005, 0.015, -0.125, -0.005, 0.0050000000000000001,
                                0x1p53, -0x1p53, 0x1p53 - 1, std::nextafter(0x1p53, 0.0), 0x1p-11, 0x1p-7,
                                std::nextafter(0.005, 1.0), std::nextafter(0.005, 0.0), 99.995, 999999.995};
  // The fractional part spreads the leading factor over 1 to 2, the exponent runs from -20 to 49,
  // and every third value is negative.
  for (int k = 0; k < 4000; ++k) values.push_back(std::ldexp(1.0 + k * 0.61803398875 - std::floor(k * 0.61803398875), k % 70 - 20) * (k % 3 ? 1 : -1));
  // Odd k in k / 8.0 gives true ties such as 0.375. The second series steps by half a hundredth,
  // where most of the decimal ties fall just beside the binary value.
  for (int k = -400; k < 400; ++k) values.push_back(k / 8.0), values.push_back(k / 200.0 + 0.005);
  // The hexadecimal form in a failure message names the exact double, which a rounded decimal
  // would hide.
  for (double v : values) EXPECT_EQ(svg::fixed(v), library(v)) << std::hexfloat << v;
}

struct TextCase {
  const char *what;
  std::string bytes;
  std::string escaped;
};

const std::string kFFFD = "\xEF\xBF\xBD";

// Malformed input gets one replacement for each byte, so the cut-off pair E2 82 gives two. U+FFFE
// is well-formed UTF-8 but not allowed in XML, so its three bytes give a single one. Tab and line
// breaks become numeric references, because a parser turns the raw characters into spaces inside
// attributes.
const TextCase kTexts[] = {
    {"plain", "head.bin", "head.bin"},
    {"markup", "a&b<c>d\"e'f", "a&amp;b&lt;c&gt;d&quot;e'f"},
    {"white space kept through attribute normalisation", "a\tb\nc\rd", "a&#9;b&#10;c&#13;d"},
    {"control characters", std::string("\x01\x1f", 2) + "x", kFFFD + kFFFD + "x"},
    {"DEL is an XML character", "\x7f", "\x7f"},
    {"two-byte sequence", "caf\xC3\xA9", "caf\xC3\xA9"},
    {"three-byte sequence", "\xE2\x82\xAC", "\xE2\x82\xAC"},
    {"four-byte sequence", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
    {"U+FFFD itself", kFFFD, kFFFD},
    {"lone lead byte", "\xC3(", kFFFD + "("},
    {"lone continuation byte", "\x80", kFFFD},
    {"bytes never in UTF-8", "\xFF\xFE\xC0\xC1\xF5", kFFFD + kFFFD + kFFFD + kFFFD + kFFFD},
    {"overlong slash", "\xC0\xAF", kFFFD + kFFFD},
    {"overlong three-byte", "\xE0\x80\xAF", kFFFD + kFFFD + kFFFD},
    {"surrogate", "\xED\xA0\x80", kFFFD + kFFFD + kFFFD},
    {"above U+10FFFF", "\xF4\x90\x80\x80", kFFFD + kFFFD + kFFFD + kFFFD},
    {"U+FFFE is no XML character", "\xEF\xBF\xBE", kFFFD},
    {"U+FFFF is no XML character", "\xEF\xBF\xBF", kFFFD},
    {"truncated at the end", "ab\xE2\x82", "ab" + kFFFD + kFFFD},
    {"escaping after replacement", "\xFF&", kFFFD + "&amp;"},
};

TEST(SvgText, EscapesAndReplacesWhatXmlCannotHold) {
  for (const TextCase &c : kTexts) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(svg::escape(c.bytes), c.escaped);
  }
}

TEST(SvgText, SanitizeKeepsValidTextAndIsIdempotent) {
  for (const TextCase &c : kTexts) {
    SCOPED_TRACE(c.what);
    // The replacement character is itself valid text, so a second pass finds nothing left to
    // change.
    const std::string once = svg::sanitize(c.bytes);
    EXPECT_EQ(svg::sanitize(once), once);
  }
  // Sanitising does not escape: markup and line breaks pass through unchanged.
  EXPECT_EQ(svg::sanitize("a&b\n"), "a&b\n");
}

// Each start needs its own end, and attributes come before text or children. An element closed
// without content is written in the short form, as the empty g shows.
TEST(SvgWriter, WritesNestedElementsWithEscapedAttributesAndText) {
  svg::Writer w;
  w.start("svg").attr("data-name", "x\"y&z").attr("width", 10.5).attr("n", 3);
  w.start("text").attr("x", -0.0).text("a<b").end();
  w.start("g").end();
  w.start("g").start("circle").attr("r", 2.0).end().end();
  w.end();
  EXPECT_EQ(w.document(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<svg data-name=\"x&quot;y&amp;z\" width=\"10.5\" n=\"3\">\n"
            "  <text x=\"0\">a&lt;b</text>\n"
            "  <g/>\n"
            "  <g>\n"
            "    <circle r=\"2\"/>\n"
            "  </g>\n"
            "</svg>\n");
}

// White space inside a text element can show in the drawing, so the indentation used between other
// elements must not appear around the tspan.
TEST(SvgWriter, NoLineBreakEntersAnElementHoldingText) {
  svg::Writer w;
  w.start("text").text("a").start("tspan").text("b").end().text("c").end();
  EXPECT_EQ(w.document(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<text>a<tspan>b</tspan>c</text>\n");
}

}  // namespace
