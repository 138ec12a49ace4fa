#pragma once
// Plain records saved as one-line JSON, keys in declaration order.
//
// A record lists its fields once, in a static constexpr `fields()`:
//
//   struct WeaponManagerData {
//     std::string primaryWeaponString;
//     int primaryWeaponAmmo = 0;
//     engine::Color primaryColor;
//     static constexpr auto fields() {
//       return std::tuple{engine::field("primaryWeaponString", &WeaponManagerData::primaryWeaponString),
//                         engine::field("primaryWeaponAmmo", &WeaponManagerData::primaryWeaponAmmo),
//                         engine::field("primaryColor", &WeaponManagerData::primaryColor)};
//     }
//   };
//
//   std::string text = engine::write_record(data);  // {"primaryWeaponString":"",...}
//   engine::RecordResult<WeaponManagerData> read = engine::read_record<WeaponManagerData>(text);
//   if (!read) engine::log::error(read.error());
//
// Field types: int and the other integer types (not bool), bool, float, std::string,
// Vec2 {"x","y"}, Vec3 {"x","y","z"}, Vec4 and Quat {"x","y","z","w"} (that key order whatever
// order glm keeps a quaternion's parts in), Color {"r","g","b","a"},
// std::vector of any of these (a JSON array), and nested records (a JSON object).
//
// Writing: no spaces; floats as the shortest text that reads back as the same float, always
// with a decimal point or an exponent (3.0, 0.0, 0.88235295, 1e+20); a NaN is written as 0.0 and
// an infinity as the largest float, with a warning, because JSON has no words for them; strings
// keep UTF-8 as is, escape quotes, backslashes and control characters, and replace bytes that
// are not UTF-8 with U+FFFD so the file always reads back.
//
// Reading never throws and never crashes on bad input. Missing keys keep the field's default
// (so do missing components of a vector or colour), unknown keys are ignored. Float fields take
// integers and decimals alike. Integer fields also take a decimal with no fraction (3.0), as a
// hand-edited file may hold, but not 3.5 and not a value outside the field's range. Anything else
// of the wrong type (a string for a number, 1 for a bool, an object for an array), a malformed
// document or a top level that is not an object is an error naming the key path, e.g.
// "playerPosition.y: expected a number within the float range, found \"up\"". Integer fields hold
// at most 64 bits signed. A field declared FieldUse::clamped or ::ignored takes a number out of
// its range instead (brought into range, or left at its default), with a line in notes().
// A document past JsonLimits (size, nesting, number of values) is an error too; reading is
// linear in the text.
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/math.h"

namespace engine {

// How a reader treats a number that does not fit its field. A file holds more than the game
// reads back, and a value the game never uses must not cost the player the whole profile.
enum class FieldUse {
  strict,   // a number out of range makes the record unreadable
  clamped,  // the game uses it: a number out of range becomes the nearest value in range, noted
  ignored,  // the game does not read it back: a number out of range keeps the default, noted
};

// One key of a record: its JSON name and the member it is stored in.
template <class Owner, class Member>
struct Field {
  std::string_view name;
  Member Owner::*member;
  FieldUse use = FieldUse::strict;
};

template <class Owner, class Member>
constexpr Field<Owner, Member> field(std::string_view name, Member Owner::*member, FieldUse use = FieldUse::strict) {
  return {name, member, use};
}

// A type whose static constexpr fields() returns a std::tuple of Field.
template <class T>
concept Record = std::is_class_v<T> && requires { std::tuple_size<decltype(T::fields())>::value; };

// The outcome of reading a record: the value, or a message saying what was wrong.
template <class T>
class RecordResult {
 public:
  RecordResult(T value) : value_(std::move(value)) {}  // implicit, so a reader can return its record
  static RecordResult failure(std::string message) { return RecordResult(std::move(message), 0); }

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }
  // Only valid when ok(); calling them on a failure aborts, naming the mistake.
  const T& value() const& { return check(), *value_; }
  T& value() & { return check(), *value_; }
  T&& value() && { return check(), std::move(*value_); }
  T value_or(T fallback) const& { return ok() ? *value_ : std::move(fallback); }
  // Empty when ok().
  const std::string& error() const { return error_; }
  // Numbers brought into range or ignored on the way (see FieldUse), one line each.
  const std::vector<std::string>& notes() const { return notes_; }
  void set_notes(std::vector<std::string> notes) { notes_ = std::move(notes); }

 private:
  RecordResult(std::string message, int) : error_(std::move(message)) {}
  void check() const;

  std::optional<T> value_;
  std::string error_;
  std::vector<std::string> notes_;
};

// What a parsed document may hold at most. The game's own files stay far below every limit;
// a file past one is hostile or broken, and is refused before it can cost time or memory.
struct JsonLimits {
  std::size_t max_bytes = 8u * 1024 * 1024;  // [Units: bytes] the text itself
  int max_depth = 64;                         // arrays and objects inside one another
  std::size_t max_values = 1'000'000;         // values, keys included, in the whole document
};

template <Record T>
std::string write_record(const T& record);
template <Record T>
RecordResult<T> read_record(std::string_view text, JsonLimits limits);
template <Record T>
RecordResult<T> read_record(std::string_view text);

namespace detail {

[[noreturn]] void record_misuse(const char* what);

// JSON text pieces, shared with the preference store.
void append_string(std::string& out, std::string_view text);
void append_float(std::string& out, float value);
template <class Int>
void append_int(std::string& out, Int value) {
  char buffer[24];
  auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  out.append(buffer, end);
}

struct JsonNode;
struct JsonTree;

// A read-only view of one value of a parsed document; valid while its JsonDocument lives.
// Every operation takes constant time, except find(), which is linear in the object's members.
class JsonValue {
 public:
  enum class Kind { null, boolean, integer, decimal, string, array, object };
  Kind kind() const;
  bool is_number() const { return kind() == Kind::integer || kind() == Kind::decimal; }
  // The value, for error messages: scalars as written (strings shortened), else "an array" etc.
  std::string describe() const;

  // Each returns false and leaves `out` alone when the value does not fit.
  bool get(bool& out) const;
  // Integers, and decimals with no fraction, within the 64-bit signed range.
  bool get(std::int64_t& out) const;
  // Any number within the float range, rounded to the nearest float.
  bool get(float& out) const;
  // Any number, as the nearest double (integers past 2^53 rounded).
  bool get(double& out) const;
  bool get(std::string& out) const;

  // Elements of an array or members of an object (document order); 0 for anything else.
  std::size_t size() const;
  JsonValue element(std::size_t index) const;
  std::string_view key(std::size_t index) const;
  JsonValue member(std::size_t index) const;
  // The member of that key; of a key written twice, the last, as a JSON reader keeps it.
  std::optional<JsonValue> find(std::string_view key) const;

 private:
  friend class JsonDocument;
  JsonValue(const JsonTree* tree, std::uint32_t index) : tree_(tree), index_(index) {}
  const JsonNode& node() const;
  const JsonTree* tree_;
  std::uint32_t index_;
};

// A parsed JSON document. A document that fails to parse, or passes one of `limits`, holds the
// reason instead. Parsing takes time linear in the text and never recurses.
class JsonDocument {
 public:
  explicit JsonDocument(std::string_view text, JsonLimits limits = {});
  ~JsonDocument();
  JsonDocument(const JsonDocument&) = delete;
  JsonDocument& operator=(const JsonDocument&) = delete;

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  // Only when ok().
  JsonValue root() const;

 private:
  std::unique_ptr<JsonTree> tree_;
  std::string error_;
};

template <class T>
struct is_vector : std::false_type {};
template <class T, class A>
struct is_vector<std::vector<T, A>> : std::true_type {};

template <class T>
inline constexpr bool always_false = false;

template <Record T>
constexpr bool unique_field_names() {
  return std::apply(
      [](auto... fields) {
        std::string_view names[] = {std::string_view{}, fields.name...};
        for (std::size_t i = 1; i < std::size(names); ++i)
          for (std::size_t j = i + 1; j < std::size(names); ++j)
            if (names[i] == names[j]) return false;
        return true;
      },
      T::fields());
}

template <class T>
void write_value(std::string& out, const T& value);

inline void write_components(std::string& out, std::initializer_list<std::pair<char, float>> parts) {
  out += '{';
  bool first = true;
  for (auto [name, value] : parts) {
    if (!first) out += ',';
    first = false;
    out += '"';
    out += name;
    out += "\":";
    append_float(out, value);
  }
  out += '}';
}

template <class T>
void write_value(std::string& out, const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    out += value ? "true" : "false";
  } else if constexpr (std::is_integral_v<T>) {
    append_int(out, value);
  } else if constexpr (std::is_same_v<T, float>) {
    append_float(out, value);
  } else if constexpr (std::is_same_v<T, std::string>) {
    append_string(out, value);
  } else if constexpr (std::is_same_v<T, Vec2>) {
    write_components(out, {{'x', value.x}, {'y', value.y}});
  } else if constexpr (std::is_same_v<T, Vec3>) {
    write_components(out, {{'x', value.x}, {'y', value.y}, {'z', value.z}});
  } else if constexpr (std::is_same_v<T, Vec4> || std::is_same_v<T, Quat>) {
    write_components(out, {{'x', value.x}, {'y', value.y}, {'z', value.z}, {'w', value.w}});
  } else if constexpr (std::is_same_v<T, Color>) {
    write_components(out, {{'r', value.r}, {'g', value.g}, {'b', value.b}, {'a', value.a}});
  } else if constexpr (is_vector<T>::value) {
    out += '[';
    bool first = true;
    for (const typename T::value_type& element : value) {
      if (!first) out += ',';
      first = false;
      write_value(out, element);
    }
    out += ']';
  } else if constexpr (Record<T>) {
    static_assert(unique_field_names<T>(), "a record declares the same key twice");
    out += '{';
    bool first = true;
    auto one = [&](const auto& f) {
      if (!first) out += ',';
      first = false;
      append_string(out, f.name);
      out += ':';
      write_value(out, value.*(f.member));
    };
    std::apply([&](const auto&... fields) { (one(fields), ...); }, T::fields());
    out += '}';
  } else {
    static_assert(always_false<T>, "this field type cannot be saved in a record");
  }
}

// Where the reader is in the document, for error messages, and how it treats a number out of
// range in the field it is in.
struct ReadState {
  std::string path;
  std::string error;
  FieldUse use = FieldUse::strict;
  std::vector<std::string> notes;

  std::string where() const { return path.empty() ? std::string("top level") : path; }
  bool fail(std::string_view expected, const JsonValue& found) {
    error = where() + ": expected " + std::string(expected) + ", found " + found.describe();
    return false;
  }
  // A number that does not fit, in a field that takes it anyway; false in a strict one.
  template <class Value>
  bool out_of_range(const JsonValue& found, Value& out, Value nearest) {
    if (use == FieldUse::strict) return false;
    std::string line = where() + ": " + found.describe() + " is out of range; ";
    if (use == FieldUse::clamped) {
      out = nearest;
      line += "using ";
      if constexpr (std::is_same_v<Value, float>) append_float(line, nearest);
      else append_int(line, nearest);
    } else {
      line += "the game does not use it, so it is ignored";
    }
    notes.push_back(std::move(line));
    return true;
  }
};

template <class T>
bool read_value(const JsonValue& json, T& out, ReadState& state);

inline bool read_float(const JsonValue& json, float& out, ReadState& state) {
  if (json.get(out)) return true;
  double wide = 0;
  // Only a finite number past the float range comes here; anything else is of the wrong kind.
  if (json.get(wide)) {
    const float nearest = wide < 0 ? -std::numeric_limits<float>::max() : std::numeric_limits<float>::max();
    if (state.out_of_range(json, out, nearest)) return true;
  }
  return state.fail("a number within the float range", json);
}

// Reads the named components that are present; missing ones keep their value.
inline bool read_components(const JsonValue& json, std::initializer_list<std::pair<char, float*>> parts,
                            ReadState& state) {
  if (json.kind() != JsonValue::Kind::object) return state.fail("an object", json);
  for (auto [name, target] : parts) {
    std::optional<JsonValue> part = json.find(std::string_view(&name, 1));
    if (!part) continue;
    std::size_t length = state.path.size();
    state.path += '.';
    state.path += name;
    if (!read_float(*part, *target, state)) return false;
    state.path.resize(length);
  }
  return true;
}

template <class T>
bool read_value(const JsonValue& json, T& out, ReadState& state) {
  if constexpr (std::is_same_v<T, bool>) {
    return json.get(out) || state.fail("true or false", json);
  } else if constexpr (std::is_integral_v<T>) {
    std::int64_t wide = 0;
    if (json.get(wide) && wide >= std::int64_t{std::numeric_limits<T>::min()} &&
        (wide < 0 || static_cast<std::uint64_t>(wide) <= std::uint64_t{std::numeric_limits<T>::max()})) {
      out = static_cast<T>(wide);
      return true;
    }
    if (!json.is_number()) return state.fail("an integer", json);
    // A whole number past the range is clamped; a fraction is of the wrong kind, unless ignored.
    double value = 0;
    json.get(value);
    const bool whole = value == std::trunc(value);
    const T nearest = value < 0 ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
    if ((whole || state.use == FieldUse::ignored) && state.out_of_range(json, out, nearest)) return true;
    return state.fail("an integer from " + std::to_string(std::numeric_limits<T>::min()) + " to " +
                          std::to_string(std::numeric_limits<T>::max()),
                      json);
  } else if constexpr (std::is_same_v<T, float>) {
    return read_float(json, out, state);
  } else if constexpr (std::is_same_v<T, std::string>) {
    return json.get(out) || state.fail("a string", json);
  } else if constexpr (std::is_same_v<T, Vec2>) {
    return read_components(json, {{'x', &out.x}, {'y', &out.y}}, state);
  } else if constexpr (std::is_same_v<T, Vec3>) {
    return read_components(json, {{'x', &out.x}, {'y', &out.y}, {'z', &out.z}}, state);
  } else if constexpr (std::is_same_v<T, Vec4> || std::is_same_v<T, Quat>) {
    return read_components(json, {{'x', &out.x}, {'y', &out.y}, {'z', &out.z}, {'w', &out.w}}, state);
  } else if constexpr (std::is_same_v<T, Color>) {
    return read_components(json, {{'r', &out.r}, {'g', &out.g}, {'b', &out.b}, {'a', &out.a}}, state);
  } else if constexpr (is_vector<T>::value) {
    if (json.kind() != JsonValue::Kind::array) return state.fail("an array", json);
    T elements;
    elements.reserve(json.size());
    std::size_t length = state.path.size();
    for (std::size_t i = 0; i < json.size(); ++i) {
      typename T::value_type element{};
      state.path += '[';
      append_int(state.path, i);
      state.path += ']';
      if (!read_value(json.element(i), element, state)) return false;
      state.path.resize(length);
      elements.push_back(std::move(element));
    }
    out = std::move(elements);
    return true;
  } else if constexpr (Record<T>) {
    static_assert(unique_field_names<T>(), "a record declares the same key twice");
    if (json.kind() != JsonValue::Kind::object) return state.fail("an object", json);
    auto one = [&](const auto& f) {
      std::optional<JsonValue> member = json.find(f.name);
      if (!member) return true;
      std::size_t length = state.path.size();
      if (length != 0) state.path += '.';
      state.path += f.name;
      const FieldUse outer = state.use;
      if (f.use != FieldUse::strict) state.use = f.use;
      if (!read_value(*member, out.*(f.member), state)) return false;
      state.use = outer;
      state.path.resize(length);
      return true;
    };
    return std::apply([&](const auto&... fields) { return (one(fields) && ...); }, T::fields());
  } else {
    static_assert(always_false<T>, "this field type cannot be read from a record");
  }
}

}  // namespace detail

template <class T>
void RecordResult<T>::check() const {
  if (!value_) detail::record_misuse("RecordResult::value() called on a failed read; test ok() first");
}

template <Record T>
std::string write_record(const T& record) {
  std::string out;
  detail::write_value(out, record);
  return out;
}

template <Record T>
RecordResult<T> read_record(std::string_view text, JsonLimits limits) {
  detail::JsonDocument document(text, limits);
  if (!document.ok()) return RecordResult<T>::failure(document.error());
  T record{};
  detail::ReadState state;
  if (!detail::read_value(document.root(), record, state)) return RecordResult<T>::failure(std::move(state.error));
  RecordResult<T> result(std::move(record));
  result.set_notes(std::move(state.notes));
  return result;
}

template <Record T>
RecordResult<T> read_record(std::string_view text) {
  return read_record<T>(text, JsonLimits{});
}

}  // namespace engine
