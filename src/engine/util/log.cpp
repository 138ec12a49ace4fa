/*
 * Sends each message to every live Capture and then to a console logger on stderr. Captures enlist
 * themselves for their lifetime, so tests or tools can inspect what was logged. The shared state
 * sits in function-local statics, built on first use.
 */
#include "engine/util/log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>

namespace engine::log {
namespace {

std::vector<Capture*>& captures() {
  static std::vector<Capture*> c;
  return c;
}

std::shared_ptr<spdlog::logger>& console() {
  // Built once, as spdlog refuses a second logger of the same name.
  static std::shared_ptr<spdlog::logger> l = [] {
    auto logger = spdlog::stderr_color_st("revenant");
    logger->set_pattern("[%l] %v");
    return logger;
  }();
  return l;
}

bool& console_on() {
  static bool on = true;
  return on;
}

}  // namespace

void write(Level level, std::string_view message) {
  // Recorded before the console checks, so neither switching the console off nor raising its level
  // hides a message from captures.
  for (Capture* c : captures()) c->lines_.push_back({level, std::string(message)});
  if (!console_on()) return;
  switch (level) {
    // The message is passed as an argument, so braces in it are not read as format fields.
    case Level::info: console()->info("{}", message); break;
    case Level::warning: console()->warn("{}", message); break;
    case Level::error: console()->error("{}", message); break;
  }
}

void info(std::string_view message) { write(Level::info, message); }
void warning(std::string_view message) { write(Level::warning, message); }
void error(std::string_view message) { write(Level::error, message); }

Capture::Capture() { captures().push_back(this); }
// The list holds plain pointers, so a capture must leave it before it dies.
Capture::~Capture() { std::erase(captures(), this); }

std::size_t Capture::count(Level level) const {
  return static_cast<std::size_t>(std::count_if(lines_.begin(), lines_.end(), [&](const Line& l) { return l.level == level; }));
}

std::size_t Capture::count(Level level, std::string_view fragment) const {
  return static_cast<std::size_t>(std::count_if(lines_.begin(), lines_.end(), [&](const Line& l) {
    return l.level == level && l.text.find(fragment) != std::string::npos;
  }));
}

bool Capture::contains(std::string_view fragment) const {
  return std::any_of(lines_.begin(), lines_.end(), [&](const Line& l) { return l.text.find(fragment) != std::string::npos; });
}

void set_console_level(Level level) {
  switch (level) {
    case Level::info: console()->set_level(spdlog::level::info); break;
    case Level::warning: console()->set_level(spdlog::level::warn); break;
    case Level::error: console()->set_level(spdlog::level::err); break;
  }
}

void set_console_enabled(bool on) { console_on() = on; }

}  // namespace engine::log
