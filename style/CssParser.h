// The CSS reader: style sheets (STYLE elements, linked sheets) into a
// TStyleList, and STYLE attributes into a TProperties.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/CharSource.h"
#include "style/Properties.h"
#include "style/StyleList.h"

namespace kniga {

// A TCharSource over a string, for linked style sheets and tests. Line ends
// (CR LF, LF, CR) fold to one carriage return and tabs to spaces, as the
// page tokenizer does.
class TStringCharSource : public TCharSource {
 public:
  explicit TStringCharSource(std::string text) : text_(std::move(text)) {}
  uint8_t GetChar() override;
  uint8_t PeekChar() override;
  uint8_t Current() const override { return current_; }

 private:
  std::string text_;
  size_t pos_ = 0;
  uint8_t current_ = ' ';
};

// Reads rules from `source` into `styles`, starting with the caller's
// current character `ch`, until the end of input or a "<" outside a comment
// (the end tag of a STYLE element). On return `ch` is the upper-cased
// current character. `basePath` (empty for STYLE elements) is put in front
// of relative url(...) names.
void ParseStyleSheet(TStyleList& styles, uint8_t& ch, TCharSource& source, const std::string& basePath);
// Convenience for a whole sheet in a string.
void ParseStyleSheetText(TStyleList& styles, std::string_view text, const std::string& basePath);

// Reads a STYLE attribute's declarations into `props`.
void ParseInlineStyle(std::string_view text, TProperties& props);

// Helpers of the shorthand expansion, exposed for tests.
// Words of a shorthand value: quoted parts stay whole, "a/b" splits into
// "a" and "/b", at most `maxWords` words.
std::vector<std::string> SplitWords(std::string_view value, int maxWords);
// Takes url(...) groups (then rgb(...) groups) out of `value`, at most seven.
std::vector<std::string> ExtractFunctions(std::string& value);
// "url(name)" made into "url(<base><file name>)" unless already absolute.
std::string ResolveStyleUrl(std::string_view value, const std::string& basePath);

}  // namespace kniga
