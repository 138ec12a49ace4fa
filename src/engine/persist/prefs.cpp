/*
 * Keeps a typed key-value map in memory and mirrors it to one JSON file. Construction loads the
 * file through read_prefs_text, which gives either a map of values or an error that goes to
 * reject. Getters read only the map; setters and deletions change the map first and then have save
 * rewrite the whole file from it. Once write_blocked_ is set, save refuses and changes live in
 * memory only.
 */
#include "engine/persist/prefs.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>

#include "engine/persist/data_folder.h"
#include "engine/persist/json_record.h"
#include "engine/util/log.h"

namespace engine {
namespace {

using detail::JsonDocument;
using detail::JsonValue;

constexpr std::int64_t kVersion = 1;
// The order is shared with PrefValue: a section's position here equals the variant index of its
// type, and save compares the two. Reordering one without the other would write values under the
// wrong heading.
constexpr const char* kSections[] = {"ints", "floats", "strings"};

// One entry of section `section` (0 ints, 1 floats, 2 strings), or nothing when it has the wrong type.
std::optional<std::variant<int, float, std::string>> read_entry(int section, const JsonValue& json) {
  if (section == 0) {
    std::int64_t wide = 0;
    // Reading into 64 bits first lets 2147483648 be seen as out of range and skipped, where
    // narrowing it straight away would change its value.
    if (!json.get(wide) || wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max())
      return std::nullopt;
    return static_cast<int>(wide);
  }
  if (section == 1) {
    float value = 0;
    if (!json.get(value)) return std::nullopt;
    return value;
  }
  std::string value;
  if (!json.get(value)) return std::nullopt;
  return value;
}

}  // namespace

PrefsRead read_prefs_text(std::string_view text) {
  PrefsRead out;
  JsonDocument document(text);
  if (!document.ok()) return out.error = document.error(), out;
  JsonValue root = document.root();
  if (root.kind() != JsonValue::Kind::object) return out.error = "the top level is not an object", out;
  std::int64_t version = 0;
  std::optional<JsonValue> version_value = root.find("version");
  if (!version_value || !version_value->get(version) || version != kVersion)
    return out.error = "expected \"version\": 1, found " + (version_value ? version_value->describe() : "none"), out;

  for (std::size_t i = 0; i < root.size(); ++i) {
    std::string_view name = root.key(i);
    bool known = name == "version";
    for (const char* section : kSections) known = known || name == section;
    // An unknown entry does not fail the load, but it is not kept among the values either, so the
    // next save writes the file without it.
    if (!known) out.warnings.push_back("Ignoring the unknown entry \"" + std::string(name) + "\"");
  }
  // Sections are read in the order of kSections, not of the file, so a key present in two belongs
  // to the earlier one: with "a": 1 in ints and "a": "x" in strings, 1 stays and the string is
  // skipped with a warning.
  for (int section = 0; section < 3; ++section) {
    std::optional<JsonValue> entries = root.find(kSections[section]);
    if (!entries) continue;
    if (entries->kind() != JsonValue::Kind::object) {
      // Earlier sections may already have filled the map; clearing it keeps an error from arriving
      // with half the values.
      out.values.clear();
      return out.error = std::string("\"") + kSections[section] + "\" is not an object", out;
    }
    for (std::size_t i = 0; i < entries->size(); ++i) {
      std::string key(entries->key(i));
      JsonValue json = entries->member(i);
      std::optional<PrefValue> value = read_entry(section, json);
      if (!value) {
        out.warnings.push_back("Skipping the preference \"" + key + "\" in \"" + kSections[section] + "\": it holds " +
                               json.describe());
      } else if (auto at = out.values.find(key); at == out.values.end()) {
        out.values.emplace(std::move(key), std::move(*value));
      } else if (at->second.index() == value->index()) {
        at->second = std::move(*value);  // a key written twice in one section keeps the last
      } else {
        out.warnings.push_back("Skipping the preference \"" + key + "\" in \"" + kSections[section] +
                               "\": the key is already stored with another type");
      }
    }
  }
  return out;
}

Prefs::Prefs(DataFolder& folder, std::string file_name) : folder_(&folder), file_(folder.path() + "/" + file_name) {
  load();
}

void Prefs::reject(const std::string& reason) {
  log::error("The preferences file " + file_ + " cannot be used (" + reason + "); starting from the defaults");
  values_.clear();
  if (!folder_->set_aside(file_)) {
    write_blocked_ = true;
    log::error("Preferences will not be saved this session, so that " + file_ + " is not overwritten");
  }
}

void Prefs::load() {
  std::error_code error;
  // The second test does not follow links, so a link whose target is gone still counts as present
  // and goes on to the read instead of passing for a first run.
  if (!folder_->exists(file_) && !std::filesystem::exists(std::filesystem::symlink_status(file_, error))) return;  // first run
  std::optional<std::string> text = folder_->read_text(file_);
  if (!text) return reject("it cannot be read");
  PrefsRead read = read_prefs_text(*text);
  if (!read.error.empty()) return reject(read.error);
  for (const std::string& w : read.warnings) log::warning(w + " of " + file_);
  values_ = std::move(read.values);
}

bool Prefs::has_key(std::string_view key) const { return values_.find(key) != values_.end(); }

// Types are not converted: a key stored by set_float as 3 gives the fallback here, because get_if
// yields null for any other alternative.
int Prefs::get_int(std::string_view key, int fallback) const {
  auto it = values_.find(key);
  const int* value = it == values_.end() ? nullptr : std::get_if<int>(&it->second);
  return value ? *value : fallback;
}

float Prefs::get_float(std::string_view key, float fallback) const {
  auto it = values_.find(key);
  const float* value = it == values_.end() ? nullptr : std::get_if<float>(&it->second);
  return value ? *value : fallback;
}

std::string Prefs::get_string(std::string_view key, std::string_view fallback) const {
  auto it = values_.find(key);
  const std::string* value = it == values_.end() ? nullptr : std::get_if<std::string>(&it->second);
  return value ? *value : std::string(fallback);
}

void Prefs::set_int(std::string_view key, int value) {
  values_.insert_or_assign(std::string(key), value);
  // The result of save is not passed on. After a failed write the new value stays in the map, and
  // a later successful save writes it with the rest.
  save();
}

void Prefs::set_float(std::string_view key, float value) {
  if (!std::isfinite(value)) {
    log::warning("The preference \"" + std::string(key) + "\" was given a float that is not finite; storing 0");
    value = 0;
  }
  values_.insert_or_assign(std::string(key), value);
  save();
}

void Prefs::set_string(std::string_view key, std::string_view value) {
  values_.insert_or_assign(std::string(key), std::string(value));
  save();
}

void Prefs::delete_key(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  save();
}

// The file is not removed but rewritten with its version and three empty sections.
void Prefs::delete_all() {
  values_.clear();
  save();
}

bool Prefs::save() const {
  if (write_blocked_) {
    log::error("Not saving preferences: " + file_ + " could not be set aside and would be lost");
    return false;
  }
  std::string out = "{\n  \"version\": ";
  detail::append_int(out, kVersion);
  for (std::size_t section = 0; section < 3; ++section) {
    out += ",\n  \"";
    out += kSections[section];
    out += "\": {";
    bool first = true;
    for (const auto& [key, value] : values_) {
      // Each section makes its own pass over the whole map and picks out the values of its type;
      // the map's ordering is what sorts the keys.
      if (value.index() != section) continue;
      out += first ? "\n    " : ",\n    ";
      first = false;
      detail::append_string(out, key);
      out += ": ";
      if (const int* i = std::get_if<int>(&value)) detail::append_int(out, *i);
      else if (const float* f = std::get_if<float>(&value)) detail::append_float(out, *f);
      else detail::append_string(out, std::get<std::string>(value));
    }
    out += first ? "}" : "\n  }";
  }
  out += "\n}\n";
  return folder_->write_text(file_, out);
}

}  // namespace engine
