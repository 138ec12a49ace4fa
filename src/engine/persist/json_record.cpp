#include "engine/persist/json_record.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iterator>
#include <limits>
#include <system_error>
#include <nlohmann/json.hpp>

#include "engine/util/log.h"

namespace engine::detail {
namespace {

// Length of the valid UTF-8 sequence at the start of `s`, or 0 when it is not one
// (overlong forms, surrogates and code points past U+10FFFF are not valid).
std::size_t utf8_sequence(std::string_view s) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char lead = byte(0);
  std::size_t length = lead < 0x80 ? 1 : lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
  if (length == 0 || length > s.size()) return 0;
  for (std::size_t i = 1; i < length; ++i)
    if ((byte(i) & 0xC0) != 0x80) return 0;
  if (length == 3 && lead == 0xE0 && byte(1) < 0xA0) return 0;   // overlong
  if (length == 3 && lead == 0xED && byte(1) >= 0xA0) return 0;  // surrogate
  if (length == 4 && lead == 0xF0 && byte(1) < 0x90) return 0;   // overlong
  if (length == 4 && lead == 0xF4 && byte(1) >= 0x90) return 0;  // past U+10FFFF
  return length;
}

// Text to double to float rounds twice. For a few texts (7.038531e-26, the shortest text of a
// float, among them) the double lands exactly halfway between two floats and the second
// rounding picks the wrong one. Such a double is moved one step toward the float the text itself
// rounds to; every other double is left alone, so integer reading is not affected.
double keep_float_exact(double value, const std::string& text) {
  constexpr double kMax = std::numeric_limits<float>::max();
  if (!std::isfinite(value) || std::fabs(value) > kMax) return value;
  auto near = static_cast<float>(value);
  if (static_cast<double>(near) == value) return value;
  float other = std::nextafter(near, static_cast<double>(near) < value ? std::numeric_limits<float>::infinity()
                                                                       : -std::numeric_limits<float>::infinity());
  // Floats have 24 bits, so the midpoint of two of them is exact in a double.
  if ((static_cast<double>(near) + static_cast<double>(other)) / 2 != value) return value;
  float exact = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), exact);
  if (error != std::errc{} || end != text.data() + text.size() || exact == near) return value;
  return std::nextafter(value, static_cast<double>(exact));
}

}  // namespace

void record_misuse(const char* what) {
  log::error(what);
  std::fputs(what, stderr);
  std::fputc('\n', stderr);
  std::abort();
}

void append_string(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  while (!text.empty()) {
    auto c = static_cast<unsigned char>(text[0]);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 0xF];
        } else if (std::size_t length = utf8_sequence(text); length != 0) {
          out.append(text.substr(0, length));
          text.remove_prefix(length - 1);
        } else {
          // A stray byte would make the whole file unreadable; keep the rest of the text.
          out += "\xEF\xBF\xBD";
        }
    }
    text.remove_prefix(1);
  }
  out += '"';
}

void append_float(std::string& out, float value) {
  if (std::isnan(value)) {
    log::warning("A NaN cannot be saved as JSON; writing 0.0 instead");
    value = 0;
  } else if (std::isinf(value)) {
    log::warning("An infinite number cannot be saved as JSON; writing the largest float instead");
    value = std::copysign(std::numeric_limits<float>::max(), value);
  }
  char buffer[32];
  char* end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  out += text;
  // The file must show a float as a float, so 3 is written 3.0.
  if (text.find_first_of(".e") == std::string_view::npos) out += ".0";
}

// ---------------------------------------------------------------------------------------------
// The parsed tree: one flat array of nodes, the children of each container a run of one array of
// links, every string's bytes in one buffer. Building it is linear and never recurses.

struct JsonNode {
  JsonValue::Kind kind = JsonValue::Kind::null;
  bool boolean = false;
  bool above_int64 = false;       // an integer past the 64-bit signed range, in `unsigned_value`
  std::int64_t integer = 0;
  std::uint64_t unsigned_value = 0;
  double decimal = 0;
  std::uint32_t text_at = 0, text_size = 0;  // a string's bytes in JsonTree::chars
  std::uint32_t key_at = 0, key_size = 0;    // the key of an object's member
  std::uint32_t first = 0, count = 0;        // a container's children: links[first, first + count)
};

struct JsonTree {
  std::vector<JsonNode> nodes;
  std::vector<std::uint32_t> links;
  std::string chars;
  std::string_view text(std::uint32_t at, std::uint32_t size) const { return std::string_view(chars).substr(at, size); }
};

namespace {

using Json = nlohmann::json;

class TreeBuilder {
 public:
  TreeBuilder(JsonTree& tree, const JsonLimits& limits) : tree_(tree), limits_(limits) {}
  const std::string& error() const { return error_; }

  bool null() { return add(JsonValue::Kind::null) != nullptr; }
  bool boolean(bool value) {
    JsonNode* n = add(JsonValue::Kind::boolean);
    if (n) n->boolean = value;
    return n != nullptr;
  }
  bool number_integer(Json::number_integer_t value) {
    JsonNode* n = add(JsonValue::Kind::integer);
    if (n) n->integer = value;
    return n != nullptr;
  }
  bool number_unsigned(Json::number_unsigned_t value) {
    JsonNode* n = add(JsonValue::Kind::integer);
    if (!n) return false;
    if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      n->above_int64 = true;
      n->unsigned_value = value;
    } else {
      n->integer = static_cast<std::int64_t>(value);
    }
    return true;
  }
  bool number_float(Json::number_float_t value, const std::string& text) {
    JsonNode* n = add(JsonValue::Kind::decimal);
    if (n) n->decimal = keep_float_exact(value, text);
    return n != nullptr;
  }
  bool string(std::string& value) {
    JsonNode* n = add(JsonValue::Kind::string);
    if (n) store(value, n->text_at, n->text_size);
    return n != nullptr;
  }
  bool binary(Json::binary_t&) { return fail("not valid JSON: binary data"); }
  bool start_object(std::size_t) { return open(JsonValue::Kind::object); }
  bool start_array(std::size_t) { return open(JsonValue::Kind::array); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }
  bool key(std::string& name) {
    // A key counts as a value: an object of a million empty members costs as much as an array.
    if (!count_value()) return false;
    store(name, key_at_, key_size_);
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    std::string_view what = e.what();
    // Drop the library's "[json.exception.parse_error.101] " tag.
    if (auto close = what.find("] "); !what.empty() && what[0] == '[' && close != std::string_view::npos)
      what.remove_prefix(close + 2);
    return fail("not valid JSON: " + std::string(what));
  }

 private:
  struct Open {
    std::uint32_t node;
    std::size_t first_child;  // in scratch_
  };

  bool fail(std::string message) {
    if (error_.empty()) error_ = std::move(message);
    return false;
  }
  bool count_value() {
    if (++values_ <= limits_.max_values) return true;
    return fail("more than " + std::to_string(limits_.max_values) + " values, far more than any file the game writes");
  }
  void store(const std::string& s, std::uint32_t& at, std::uint32_t& size) {
    at = static_cast<std::uint32_t>(tree_.chars.size());
    size = static_cast<std::uint32_t>(s.size());
    tree_.chars += s;
  }
  JsonNode* add(JsonValue::Kind kind) {
    if (!count_value()) return nullptr;
    const auto index = static_cast<std::uint32_t>(tree_.nodes.size());
    JsonNode& n = tree_.nodes.emplace_back();
    n.kind = kind;
    if (!stack_.empty()) {
      scratch_.push_back(index);
      if (tree_.nodes[stack_.back().node].kind == JsonValue::Kind::object) {
        n.key_at = key_at_;
        n.key_size = key_size_;
      }
    }
    return &n;
  }
  bool open(JsonValue::Kind kind) {
    if (static_cast<int>(stack_.size()) >= limits_.max_depth)
      return fail("nested deeper than " + std::to_string(limits_.max_depth) + " levels, far deeper than any file the game writes");
    if (!add(kind)) return false;
    stack_.push_back({static_cast<std::uint32_t>(tree_.nodes.size() - 1), scratch_.size()});
    return true;
  }
  bool close() {
    const Open o = stack_.back();
    stack_.pop_back();
    JsonNode& n = tree_.nodes[o.node];
    n.first = static_cast<std::uint32_t>(tree_.links.size());
    n.count = static_cast<std::uint32_t>(scratch_.size() - o.first_child);
    tree_.links.insert(tree_.links.end(), scratch_.begin() + static_cast<std::ptrdiff_t>(o.first_child), scratch_.end());
    scratch_.resize(o.first_child);
    return true;
  }

  JsonTree& tree_;
  const JsonLimits& limits_;
  std::vector<Open> stack_;
  std::vector<std::uint32_t> scratch_;  // children of the open containers, innermost last
  std::uint32_t key_at_ = 0, key_size_ = 0;
  std::size_t values_ = 0;
  std::string error_;
};

void append_double(std::string& out, double value) {
  char buffer[32];
  char* end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  out += text;
  if (text.find_first_of(".e") == std::string_view::npos) out += ".0";
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Values

const JsonNode& JsonValue::node() const { return tree_->nodes[index_]; }

JsonValue::Kind JsonValue::kind() const { return node().kind; }

std::string JsonValue::describe() const {
  const JsonNode& n = node();
  std::string out;
  switch (n.kind) {
    case Kind::null: return "null";
    case Kind::boolean: return n.boolean ? "true" : "false";
    case Kind::integer:
      if (n.above_int64) append_int(out, n.unsigned_value);
      else append_int(out, n.integer);
      return out;
    case Kind::decimal: append_double(out, n.decimal); return out;
    case Kind::array: return "an array";
    case Kind::object: return "an object";
    case Kind::string: {
      // Shortened on a character boundary so the log line stays valid UTF-8.
      std::string_view s = tree_->text(n.text_at, n.text_size);
      constexpr std::size_t kShown = 40;
      bool cut = s.size() > kShown;
      if (cut) {
        std::size_t k = kShown;
        while (k > 0 && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80) --k;
        s = s.substr(0, k);
      }
      append_string(out, s);
      if (cut) out += "...";
      return out;
    }
  }
  return out;
}

bool JsonValue::get(bool& out) const {
  const JsonNode& n = node();
  if (n.kind != Kind::boolean) return false;
  out = n.boolean;
  return true;
}

bool JsonValue::get(std::int64_t& out) const {
  const JsonNode& n = node();
  if (n.kind == Kind::integer) {
    if (n.above_int64) return false;
    out = n.integer;
    return true;
  }
  if (n.kind == Kind::decimal) {
    double d = n.decimal;
    // [-2^63, 2^63): both bounds are exact doubles.
    if (!std::isfinite(d) || d != std::trunc(d) || d < -0x1p63 || d >= 0x1p63) return false;
    out = static_cast<std::int64_t>(d);
    return true;
  }
  return false;
}

bool JsonValue::get(double& out) const {
  const JsonNode& n = node();
  if (n.kind == Kind::integer) out = n.above_int64 ? static_cast<double>(n.unsigned_value) : static_cast<double>(n.integer);
  else if (n.kind == Kind::decimal) out = n.decimal;
  else return false;
  return true;
}

bool JsonValue::get(float& out) const {
  const JsonNode& n = node();
  if (n.kind == Kind::integer) {
    out = n.above_int64 ? static_cast<float>(n.unsigned_value) : static_cast<float>(n.integer);
    return true;
  }
  if (n.kind != Kind::decimal) return false;
  double d = n.decimal;
  constexpr double kMax = std::numeric_limits<float>::max();
  // Halfway between the largest float and 2^128: from here on the value rounds to infinity.
  constexpr double kOverflow = 0x1p128 - 0x1p103;
  if (!std::isfinite(d) || std::fabs(d) >= kOverflow) return false;
  // The shortest text of the largest float reads as a double just above it.
  out = std::fabs(d) > kMax ? static_cast<float>(std::copysign(kMax, d)) : static_cast<float>(d);
  return true;
}

bool JsonValue::get(std::string& out) const {
  const JsonNode& n = node();
  if (n.kind != Kind::string) return false;
  out = tree_->text(n.text_at, n.text_size);
  return true;
}

std::size_t JsonValue::size() const {
  const JsonNode& n = node();
  return n.kind == Kind::array || n.kind == Kind::object ? n.count : 0;
}

JsonValue JsonValue::element(std::size_t index) const {
  const JsonNode& n = node();
  if (index >= size()) record_misuse("JsonValue::element() past the end of the array");
  return JsonValue(tree_, tree_->links[n.first + index]);
}

std::string_view JsonValue::key(std::size_t index) const {
  const JsonValue m = member(index);
  const JsonNode& child = m.node();
  return tree_->text(child.key_at, child.key_size);
}

JsonValue JsonValue::member(std::size_t index) const {
  const JsonNode& n = node();
  if (n.kind != Kind::object || index >= n.count) record_misuse("JsonValue::member() past the end of the object");
  return JsonValue(tree_, tree_->links[n.first + index]);
}

std::optional<JsonValue> JsonValue::find(std::string_view key) const {
  const JsonNode& n = node();
  if (n.kind != Kind::object) return std::nullopt;
  for (std::uint32_t i = n.count; i-- > 0;) {
    const std::uint32_t child = tree_->links[n.first + i];
    const JsonNode& c = tree_->nodes[child];
    if (tree_->text(c.key_at, c.key_size) == key) return JsonValue(tree_, child);
  }
  return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// Documents

JsonDocument::JsonDocument(std::string_view text, JsonLimits limits) {
  if (text.size() > limits.max_bytes) {
    error_ = std::to_string(text.size()) + " bytes, more than the " + std::to_string(limits.max_bytes) +
             " a file of the game may hold";
    return;
  }
  // The library reports its reasons through the builder; nothing else it might throw (memory)
  // leaves this boundary either.
  try {
    auto tree = std::make_unique<JsonTree>();
    TreeBuilder builder(*tree, limits);
    const bool parsed = Json::sax_parse(text.begin(), text.end(), &builder);
    if (parsed && !tree->nodes.empty()) tree_ = std::move(tree);
    else error_ = builder.error().empty() ? std::string("not valid JSON") : builder.error();
  } catch (const std::exception& e) {
    error_ = "could not read JSON: " + std::string(e.what());
  }
}

JsonDocument::~JsonDocument() = default;

JsonValue JsonDocument::root() const {
  if (!tree_) record_misuse("JsonDocument::root() called on a document that failed to parse");
  return JsonValue(tree_.get(), 0);
}

}  // namespace engine::detail
