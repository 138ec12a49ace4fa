#pragma once
// Breaking a label into lines: at every "\n", and, given a width, between words so that no line
// is wider than it (a single word wider than the width gets a line of its own).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct TextLine {
  std::string text;
  int width = 0;  // [Units: px] as measured
};

// `measure` gives the width of a run of text in pixels. max_width <= 0: no wrapping.
std::vector<TextLine> layout_lines(std::string_view text, int max_width, const std::function<int(std::string_view)>& measure);

}  // namespace engine
