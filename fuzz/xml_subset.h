// A strict reader of the XML that the picture's SVG writer emits: an
// optional declaration, elements with double-quoted attributes, character
// data with the five predefined entities and character references, and
// nothing else (no comments, CDATA, DOCTYPE or processing instructions).
// Every character must be an XML 1.0 character in well-formed UTF-8.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace xml_subset {

struct Element {
  std::string tag;
  std::vector<std::pair<std::string, std::string>> attributes;  // values decoded
  std::string text;  // all character data directly inside, decoded
  std::vector<Element> children;

  // The value of an attribute, or nullptr.
  const std::string *attribute(std::string_view name) const;
};

// The root element of a well-formed document; false with `error` set, saying
// what is wrong and at which byte, when the document is not well-formed.
bool parse(std::string_view document, Element &root, std::string &error);

}  // namespace xml_subset
