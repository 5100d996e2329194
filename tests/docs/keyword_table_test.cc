// The language's table of keywords (lang/keywords.h) against what is
// written about it elsewhere: the keyword tables of docs/language.md and the
// keywords of the fuzzers' dictionary, with the scanner as the judge of
// every spelling either shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "lang/keywords.h"
#include "lang/lexmod.h"

namespace {

std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> lines_of(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The token the scanner makes of a whole word, or 0 when it makes more or
// other than one keyword.
int scanned_keyword(const std::string &word) {
  ScanBuffer *b = yy_scan_string(word.c_str());
  const int token = yylex();
  const bool alone = yylex() == 0;
  yy_delete_buffer(b);
  return alone && language::is_keyword_token(token) ? token : 0;
}

std::vector<std::string> quoted_words(const std::string &cell) {
  std::vector<std::string> words;
  static const std::regex quoted("`([^`]+)`");
  for (std::sregex_iterator it(cell.begin(), cell.end(), quoted), end; it != end; ++it) words.push_back((*it)[1]);
  return words;
}

// A row of a table of docs/language.md: its cells, trimmed.
using Row = std::vector<std::string>;
std::vector<std::string> cells(const std::string &line) {
  std::vector<std::string> out;
  std::string cell;
  for (std::size_t i = 1; i < line.size(); ++i) {
    if (line[i] != '|') {
      cell += line[i];
      continue;
    }
    const std::size_t b = cell.find_first_not_of(' '), e = cell.find_last_not_of(' ');
    out.push_back(b == std::string::npos ? "" : cell.substr(b, e - b + 1));
    cell.clear();
  }
  return out;
}

// Every table of keywords of docs/language.md: those of the statements and
// the properties have a column of spellings; that of the flags names them
// first.
struct KeywordTable {
  std::vector<Row> rows;
  std::size_t column;  // the cell of the keywords
};
std::vector<KeywordTable> keyword_tables(const std::vector<std::string> &lines) {
  std::vector<KeywordTable> tables;
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i].rfind("| ", 0) != 0 || lines[i + 1].rfind("|---", 0) != 0) continue;
    const Row header = cells(lines[i]);
    std::size_t k = 0;
    while (k < header.size() && header[k] != "Spellings" && header[k] != "Flag") ++k;
    if (k == header.size()) continue;
    KeywordTable t{{}, k};
    for (i += 2; i < lines.size() && lines[i].rfind("|", 0) == 0; ++i) t.rows.push_back(cells(lines[i]));
    tables.push_back(std::move(t));
  }
  return tables;
}

// The unit as the guide writes it.
std::string unit_in_words(const std::string &unit) { return unit.rfind("1/", 0) == 0 ? "per " + unit.substr(2) : unit; }

bool has_word(const std::string &text, const std::string &word) {
  return std::regex_search(text, std::regex("(^|[^A-Za-z/])" + word + "($|[^A-Za-z/])"));
}

TEST(KeywordTable, TheGuideShowsEveryKeywordWithItsSpellingsAndUnit) {
  const std::vector<std::string> lines = lines_of(read_file(DOCS_DIR "/language.md"));
  const std::vector<KeywordTable> tables = keyword_tables(lines);
  ASSERT_GE(tables.size(), 5u) << "the statements, the three blocks' properties and the flags";
  for (const language::Keyword &k : language::kKeywords) {
    if (k.kind == language::Kind::block) continue;  // blocks have their own sections
    SCOPED_TRACE(k.spellings[0]);
    const Row *found = nullptr;
    for (const KeywordTable &t : tables)
      for (const Row &row : t.rows) {
        const std::vector<std::string> words = quoted_words(row.size() > t.column ? row[t.column] : "");
        bool all = true;
        for (const char *s : k.spellings)
          if (s != nullptr) all = all && std::find(words.begin(), words.end(), s) != words.end();
        if (all && found == nullptr) found = &row;
      }
    if (k.kind == language::Kind::statement && k.value == language::Value::flag_setting) continue;  // in the text
    ASSERT_NE(found, nullptr) << "no row of docs/language.md lists every spelling";
    if (*k.unit == '\0') continue;
    std::string text;
    for (const std::string &cell : *found) text += cell + " | ";
    EXPECT_TRUE(has_word(text, unit_in_words(k.unit))) << "its row does not give the unit " << k.unit;
  }
}

TEST(KeywordTable, EverySpellingTheGuideShowsIsTheScannersKeyword) {
  const std::vector<std::string> lines = lines_of(read_file(DOCS_DIR "/language.md"));
  for (const KeywordTable &t : keyword_tables(lines))
    for (const Row &row : t.rows)
      for (const std::string &word : quoted_words(row.size() > t.column ? row[t.column] : "")) {
        if (word.find(' ') != std::string::npos) continue;  // a set of characters, not a spelling
        SCOPED_TRACE(word);
        const int token = scanned_keyword(word);
        ASSERT_NE(token, 0) << "the scanner reads no keyword in it";
        // A keyword of the table; one whose spellings the table lists, or
        // one its patterns accept beyond them (`segment_file_name`).
        EXPECT_NE(language::keyword(token), nullptr);
      }
}

TEST(KeywordTable, EveryKeywordIsDescribedAndEachSpellingIsTheScanners) {
  for (const language::Keyword &k : language::kKeywords) {
    SCOPED_TRACE(k.token_name);
    ASSERT_NE(k.spellings[0], nullptr) << "a keyword needs a spelling to be shown";
    EXPECT_NE(k.patterns[0], nullptr);
    EXPECT_NE(*k.meaning, '\0');
    for (const char *s : k.spellings) {
      if (s == nullptr) continue;
      EXPECT_EQ(scanned_keyword(s), k.token) << s;
    }
    EXPECT_EQ(language::keyword(k.token), &k);
  }
  // The tokens either side of the keywords' run are none.
  for (const int token : {0, int{'}'}, language::kFirstKeywordToken - 1, language::kLastKeywordToken + 1, int{STRING}})
    EXPECT_EQ(language::keyword(token), nullptr) << token;
}

// The Vim syntax file: each keyword's spellings in the group of its kind,
// as keywords or by the scanner's own pattern; each word it lists the
// scanner's keyword.
const char *vim_group(const language::Keyword &k) {
  switch (k.kind) {
    case language::Kind::statement:
      return k.value == language::Value::flag_setting ? "lumenprepSetFlag" : "lumenprepStatement";
    case language::Kind::block: return "lumenprepBlock";
    case language::Kind::tissue_property:
    case language::Kind::probe_property: return "lumenprepProperty";
    case language::Kind::flag: return "lumenprepFlag";
  }
  return "";
}

TEST(KeywordTable, TheVimSyntaxShowsEverySpellingInItsGroup) {
  std::vector<std::pair<std::string, std::string>> words, patterns;  // group, word or pattern
  static const std::regex keyword_line("^syntax keyword (lumenprep\\w+) (.*)$");
  static const std::regex match_line("^syntax match (lumenprep\\w+) /\\\\<(.*)\\\\>/$");
  for (const std::string &line : lines_of(read_file(DOCS_DIR "/vim/lumenprep.vim"))) {
    std::smatch m;
    if (std::regex_match(line, m, keyword_line)) {
      std::istringstream list(m[2]);
      for (std::string w; list >> w;) words.emplace_back(m[1], w);
    } else if (std::regex_match(line, m, match_line)) {
      patterns.emplace_back(m[1], m[2]);
    }
  }
  for (const language::Keyword &k : language::kKeywords) {
    SCOPED_TRACE(k.token_name);
    const std::string group = vim_group(k);
    bool by_pattern = false;
    for (const char *p : k.patterns)
      by_pattern = by_pattern || (p != nullptr && std::find(patterns.begin(), patterns.end(),
                                                            std::make_pair(group, std::string(p))) != patterns.end());
    if (by_pattern) continue;
    for (const char *s : k.spellings) {
      if (s == nullptr) continue;
      EXPECT_NE(std::find(words.begin(), words.end(), std::make_pair(group, std::string(s))), words.end())
          << s << " is not in " << group;
    }
  }
  for (const auto &[group, word] : words) {
    if (group == "lumenprepTodo") continue;
    SCOPED_TRACE(word);
    const language::Keyword *k = language::keyword(scanned_keyword(word));
    ASSERT_NE(k, nullptr) << "the scanner reads no keyword in it";
    EXPECT_EQ(group, vim_group(*k));
  }
}

// The fuzzers' dictionary begins with the keywords: every spelling of the
// table, keyword by keyword in its order, and nothing else.
TEST(KeywordTable, TheFuzzDictionaryHoldsEverySpelling) {
  const std::vector<std::string> lines = lines_of(read_file(FUZZ_DIR "/lumenprep.dict"));
  std::vector<std::string> listed;
  std::size_t i = 0;
  while (i < lines.size() && (lines[i].empty() || lines[i][0] == '#')) ++i;
  for (; i < lines.size() && !lines[i].empty(); ++i) listed.push_back(lines[i]);
  std::vector<std::string> wanted;
  for (const language::Keyword &k : language::kKeywords)
    for (const char *s : k.spellings)
      if (s != nullptr) wanted.push_back("\"" + std::string(s) + "\"");
  EXPECT_EQ(listed, wanted);
}

}  // namespace
