// A small writer of SVG documents: elements, attributes, text, with escaping
// and a locale-independent number format.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace svg {

// Decimals of a drawing coordinate: a hundredth of a pixel is below what
// any renderer shows.
inline constexpr int kCoordDecimals = 2;

// Significant digits of a number shown to the reader (tick labels, caption).
inline constexpr int kLabelDigits = 6;

// What stands in for a byte or character that XML cannot hold: U+FFFD in UTF-8.
inline constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Fixed-point text with at most `decimals` digits after the point, trailing
// zeros dropped, never "-0"; a value that is not finite prints as "0".
std::string fixed(double v, int decimals = kCoordDecimals);

// fixed(v) appended to `out`.
void append_fixed(std::string &out, double v);

// The shortest text that reads back as exactly v; "0" when v is not finite.
std::string exact(double v);

// A short text for people: at most kLabelDigits significant digits, exponent
// form only for very large or very small magnitudes; "inf", "-inf" or "nan"
// when not finite, as the input file writes such a value. Text content only,
// never an attribute's geometry.
std::string label(double v);

// Makes arbitrary bytes valid XML 1.0 character data in UTF-8: every byte
// that is not part of a well-formed UTF-8 sequence of an XML character is
// replaced by U+FFFD.
std::string sanitize(std::string_view bytes);

// Sanitizes and escapes for use inside an attribute value or as text:
// & < > " become entities, tab, line feed and carriage return character
// references, so that parsers hand back exactly what was written.
std::string escape(std::string_view bytes);

// Writes one document into a string. Attributes go to the element most
// recently started; the start tag is finished by the first child or text,
// and an element without content is written as an empty-element tag.
class Writer {
 public:
  Writer();

  Writer &start(std::string_view tag);
  Writer &attr(std::string_view name, std::string_view value);
  Writer &attr(std::string_view name, const char *value) {
    return attr(name, std::string_view(value));
  }
  Writer &attr(std::string_view name, const std::string &value) {
    return attr(name, std::string_view(value));
  }
  // A drawing coordinate or length, in fixed().
  Writer &attr(std::string_view name, double value);
  Writer &attr(std::string_view name, int value);
  // A number for programs that read the picture, in exact().
  Writer &attr_exact(std::string_view name, double value);
  Writer &text(std::string_view bytes);
  Writer &end();

  // The finished document; every started element must have ended.
  const std::string &document() const;
  // The finished document, taken from the writer.
  std::string take_document();
  // Room for a document of about `bytes`, so that it grows in one step.
  void reserve(std::size_t bytes) { out_.reserve(bytes); }

 private:
  void finish_start_tag();
  // The start of an attribute whose value needs no escaping, up to its
  // opening quote.
  void open_attr(std::string_view name);

  struct Open {
    std::string tag;
    bool has_text;
    bool has_children;
  };

  std::string out_;
  std::vector<Open> open_;
  bool in_start_tag_ = false;
};

}  // namespace svg
