/*
 * Splits a text into paragraphs at newlines and packs each one's words greedily into lines,
 * judging every width through the caller's function.
 */
#include "engine/render/text_layout.h"

namespace engine {

std::vector<TextLine> layout_lines(std::string_view text, int max_width, const std::function<int(std::string_view)>& measure) {
  std::vector<TextLine> out;
  std::size_t start = 0;
  // The test is <= so that an empty text, or the end after a last newline, still gives an empty
  // line: "a\n" becomes "a" and "".
  while (start <= text.size()) {
    const std::size_t nl = text.find('\n', start);
    std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    if (!para.empty() && para.back() == '\r') para.remove_suffix(1);

    if (max_width <= 0 || measure(para) <= max_width) {
      out.push_back({std::string(para), measure(para)});
    } else {
      // Greedy: add words while the line still fits.
      std::string line;
      std::size_t i = 0;
      while (i < para.size()) {
        std::size_t j = para.find(' ', i);
        if (j == std::string_view::npos) j = para.size();
        const std::string_view word = para.substr(i, j - i);
        std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
        // A line's first word is taken whatever its width, so no empty line is put out before an
        // overlong word.
        if (!line.empty() && measure(candidate) > max_width) {
          out.push_back({line, measure(line)});
          line = std::string(word);
        } else {
          line = std::move(candidate);
        }
        i = j + 1;
      }
      out.push_back({line, measure(line)});
    }
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return out;
}

}  // namespace engine
