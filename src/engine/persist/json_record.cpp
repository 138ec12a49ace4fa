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

using Json = nlohmann::ordered_json;

const Json& node(const void* p) { return *static_cast<const Json*>(p); }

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

struct DomBuilder : nlohmann::detail::json_sax_dom_parser<Json> {
  using json_sax_dom_parser::json_sax_dom_parser;
  bool number_float(double value, const std::string& text) {
    return json_sax_dom_parser::number_float(keep_float_exact(value, text), text);
  }
};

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

JsonValue::Kind JsonValue::kind() const {
  switch (node(node_).type()) {
    case Json::value_t::boolean: return Kind::boolean;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return Kind::integer;
    case Json::value_t::number_float: return Kind::decimal;
    case Json::value_t::string: return Kind::string;
    case Json::value_t::array: return Kind::array;
    case Json::value_t::object: return Kind::object;
    default: return Kind::null;
  }
}

std::string JsonValue::describe() const {
  const Json& j = node(node_);
  switch (kind()) {
    case Kind::array: return "an array";
    case Kind::object: return "an object";
    case Kind::string: {
      // Shortened on a character boundary so the log line stays valid UTF-8.
      std::string_view s = j.get_ref<const std::string&>();
      constexpr std::size_t kShown = 40;
      bool cut = s.size() > kShown;
      if (cut) {
        std::size_t n = kShown;
        while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
        s = s.substr(0, n);
      }
      std::string out;
      append_string(out, s);
      if (cut) out += "...";
      return out;
    }
    default: return j.dump();
  }
}

bool JsonValue::get(bool& out) const {
  const Json& j = node(node_);
  if (!j.is_boolean()) return false;
  out = j.get<bool>();
  return true;
}

bool JsonValue::get(std::int64_t& out) const {
  const Json& j = node(node_);
  if (j.is_number_integer() && !j.is_number_unsigned()) {
    out = j.get<std::int64_t>();
    return true;
  }
  if (j.is_number_unsigned()) {
    auto u = j.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
    out = static_cast<std::int64_t>(u);
    return true;
  }
  if (j.is_number_float()) {
    double d = j.get<double>();
    // [-2^63, 2^63): both bounds are exact doubles.
    if (!std::isfinite(d) || d != std::trunc(d) || d < -0x1p63 || d >= 0x1p63) return false;
    out = static_cast<std::int64_t>(d);
    return true;
  }
  return false;
}

bool JsonValue::get(float& out) const {
  const Json& j = node(node_);
  if (j.is_number_unsigned()) {
    out = static_cast<float>(j.get<std::uint64_t>());
    return true;
  }
  if (j.is_number_integer()) {
    out = static_cast<float>(j.get<std::int64_t>());
    return true;
  }
  if (!j.is_number_float()) return false;
  double d = j.get<double>();
  constexpr double kMax = std::numeric_limits<float>::max();
  // Halfway between the largest float and 2^128: from here on the value rounds to infinity.
  constexpr double kOverflow = 0x1p128 - 0x1p103;
  if (!std::isfinite(d) || std::fabs(d) >= kOverflow) return false;
  // The shortest text of the largest float reads as a double just above it.
  out = std::fabs(d) > kMax ? static_cast<float>(std::copysign(kMax, d)) : static_cast<float>(d);
  return true;
}

bool JsonValue::get(std::string& out) const {
  const Json& j = node(node_);
  if (!j.is_string()) return false;
  out = j.get_ref<const std::string&>();
  return true;
}

std::size_t JsonValue::size() const {
  const Json& j = node(node_);
  return j.is_array() || j.is_object() ? j.size() : 0;
}

JsonValue JsonValue::element(std::size_t index) const { return JsonValue(&node(node_)[index]); }

std::string_view JsonValue::key(std::size_t index) const {
  return std::next(node(node_).get_ref<const Json::object_t&>().begin(), static_cast<std::ptrdiff_t>(index))->first;
}

JsonValue JsonValue::member(std::size_t index) const {
  return JsonValue(&std::next(node(node_).get_ref<const Json::object_t&>().begin(), static_cast<std::ptrdiff_t>(index))->second);
}

std::optional<JsonValue> JsonValue::find(std::string_view key) const {
  const Json& j = node(node_);
  if (!j.is_object()) return std::nullopt;
  for (const auto& [name, value] : j.get_ref<const Json::object_t&>())
    if (name == key) return JsonValue(&value);
  return std::nullopt;
}

struct JsonDocument::Impl {
  Json root;
};

JsonDocument::JsonDocument(std::string_view text) {
  // The library reports its reasons by exception; none of them leaves this boundary.
  try {
    auto impl = std::make_unique<Impl>();
    DomBuilder builder(impl->root);
    if (Json::sax_parse(text.begin(), text.end(), &builder)) impl_ = std::move(impl);
    else error_ = "not valid JSON";
  } catch (const Json::exception& e) {
    std::string_view what = e.what();
    // Drop the library's "[json.exception.parse_error.101] " tag.
    if (auto close = what.find("] "); !what.empty() && what[0] == '[' && close != std::string_view::npos)
      what.remove_prefix(close + 2);
    error_ = "not valid JSON: " + std::string(what);
  } catch (const std::exception& e) {
    error_ = "could not read JSON: " + std::string(e.what());
  }
}

JsonDocument::~JsonDocument() = default;

JsonValue JsonDocument::root() const {
  if (!impl_) record_misuse("JsonDocument::root() called on a document that failed to parse");
  return JsonValue(&impl_->root);
}

}  // namespace engine::detail
