/*
 * Turns a recording into bytes and back. The encoder writes the fields in one fixed order with no
 * names or tags, and the decoder reads them in exactly that order, so a change to one side needs
 * the same change on the other. Reading goes through a reader whose first error makes all later
 * reads give zeros or empty strings; the decoder therefore tests for an error before it judges a
 * value, and hands out a recording only when everything has passed.
 */
#include "engine/replay/recording.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace engine::replay {
namespace {

constexpr std::string_view kMagic = "RVNTRACE";
// Bits of a frame's flags byte, each saying that an optional field follows; a frame with both
// fields has flags 3.
constexpr std::uint8_t kHasScreen = 1, kHasHash = 2;
// The bytes one event takes, 19 in all: kind, code, up or down, touch action, x, y and amount. It
// must match what encode() writes for an event, since read_frame() bounds the event count with it.
constexpr std::size_t kEventBytes = 1 + 4 + 1 + 1 + 4 + 4 + 4;

// Appends numbers lowest byte first whatever the machine's own order, so 0x0102 as a u32 becomes
// 02 01 00 00.
class Writer {
 public:
  void u8(std::uint8_t v) { out_.push_back(static_cast<char>(v)); }
  void u32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void u64(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void i32(int v) { u32(static_cast<std::uint32_t>(v)); }
  // Floating-point values are stored as their bit patterns, so they come back exactly and not
  // rounded as through decimal text.
  void f32(float v) { u32(std::bit_cast<std::uint32_t>(v)); }
  void f64(double v) { u64(std::bit_cast<std::uint64_t>(v)); }
  // The length goes first, so the text may hold any byte, zeros and newlines included.
  void str(std::string_view s) {
    u32(static_cast<std::uint32_t>(s.size()));
    out_.append(s);
  }
  void raw(std::string_view s) { out_.append(s); }
  std::string take() { return std::move(out_); }

 private:
  std::string out_;
};

// Every read checks what is left first; the first failure sticks and names the field.
class Reader {
 public:
  explicit Reader(std::string_view in) : in_(in) {}
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  std::size_t left() const { return in_.size() - at_; }
  std::size_t at() const { return at_; }

  // Returns false so that a caller can report and leave in one statement. The position counts from
  // the start of the view the reader was given, which in decode() begins after the 8 bytes of the
  // magic.
  bool fail(const std::string& why) {
    if (error_.empty()) error_ = why + " (at byte " + std::to_string(at_) + ")";
    return false;
  }
  bool take(std::size_t n, const char* what, std::string_view& out) {
    if (!ok()) return false;
    // Comparing with what is left, and not adding n to the position, cannot overflow however large
    // n is.
    if (left() < n) return fail(std::string("the file ends inside ") + what);
    out = in_.substr(at_, n);
    at_ += n;
    return true;
  }
  std::uint64_t uint(int bytes, const char* what) {
    std::string_view b;
    if (!take(static_cast<std::size_t>(bytes), what, b)) return 0;
    std::uint64_t v = 0;
    // Going through unsigned char keeps a byte of 0x80 or more from being sign-extended over the
    // higher bytes.
    for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint64_t>(static_cast<unsigned char>(b[static_cast<std::size_t>(i)])) << (8 * i);
    return v;
  }
  std::uint8_t u8(const char* what) { return static_cast<std::uint8_t>(uint(1, what)); }
  std::uint32_t u32(const char* what) { return static_cast<std::uint32_t>(uint(4, what)); }
  std::uint64_t u64(const char* what) { return uint(8, what); }
  int i32(const char* what) { return static_cast<int>(u32(what)); }
  float f32(const char* what) {
    const float v = std::bit_cast<float>(u32(what));
    if (ok() && !std::isfinite(v)) fail(std::string(what) + " is not a finite number");
    return v;
  }
  double f64(const char* what) {
    const double v = std::bit_cast<double>(u64(what));
    if (ok() && !std::isfinite(v)) fail(std::string(what) + " is not a finite number");
    return v;
  }
  std::string str(const char* what, std::size_t limit) {
    const std::uint32_t n = u32(what);
    if (!ok()) return {};
    // The limit is tested before the bytes are copied, so a false length costs no memory.
    if (n > limit) {
      fail(std::string(what) + " is " + std::to_string(n) + " bytes long, more than the " + std::to_string(limit) + " allowed");
      return {};
    }
    std::string_view b;
    return take(n, what, b) ? std::string(b) : std::string{};
  }

 private:
  std::string_view in_;
  std::size_t at_ = 0;
  std::string error_;
};

bool read_frame(Reader& in, Frame& f) {
  f.dt = in.f64("a frame time");
  if (in.ok() && !(f.dt > 0 && f.dt <= 1)) return in.fail("a frame time of " + std::to_string(f.dt) + " s is outside 0 to 1 s");
  const std::uint8_t flags = in.u8("a frame's flags");
  // An unknown bit could stand for a field this reader would not skip, and everything after it
  // would be read out of step.
  if (in.ok() && (flags & ~(kHasScreen | kHasHash)) != 0) return in.fail("a frame has unknown flags");
  // After a failed read the flags are 0, so neither optional field is tried.
  if (flags & kHasScreen) {
    const int w = in.i32("a screen width"), h = in.i32("a screen height");
    if (in.ok() && (w <= 0 || h <= 0 || w > 16384 || h > 16384)) return in.fail("a screen size is out of range");
    f.screen = std::pair{w, h};
  }
  if (flags & kHasHash) f.state_hash = in.u64("a state hash");
  const std::uint32_t n = in.u32("a frame's event count");
  if (!in.ok()) return false;
  // Both bounds come before the resize, so a false count cannot force a large allocation: with 190
  // bytes left, at most 10 events are believed.
  if (n > kMaxEventsPerFrame || n > in.left() / kEventBytes)
    return in.fail("a frame claims " + std::to_string(n) + " events, more than it can hold");
  f.events.resize(n);
  for (InputEvent& e : f.events) {
    const std::uint8_t kind = in.u8("an event's kind");
    e.code = in.i32("an event's code");
    const std::uint8_t down = in.u8("an event's state");
    const std::uint8_t action = in.u8("an event's touch action");
    e.position.x = in.f32("an event's x");
    e.position.y = in.f32("an event's y");
    e.amount = in.f32("an event's amount");
    if (!in.ok()) return false;
    // The raw numbers are checked before the casts below, so no event ever holds an enum value
    // outside its range.
    if (kind >= InputEvent::kKinds) return in.fail("an event of unknown kind " + std::to_string(kind));
    if (down > 1) return in.fail("an event's state is neither up nor down");
    if (action > static_cast<std::uint8_t>(TouchAction::cancel)) return in.fail("an event's touch action is unknown");
    e.kind = static_cast<InputEvent::Kind>(kind);
    e.down = down == 1;
    e.action = static_cast<TouchAction>(action);
  }
  return in.ok();
}

}  // namespace

// Letters, digits, '-', '_' and '.' are allowed, but no leading dot. That rules out path
// separators, drive colons, "." and "..", so a name cannot point out of the folder it is joined
// to.
bool plain_file_name(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameBytes || name.front() == '.') return false;
  for (const char c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
    if (!plain) return false;
  }
  return true;
}

std::string encode(const Recording& r) {
  Writer w;
  w.raw(kMagic);
  w.u32(r.format_version);
  w.str(r.game_version);
  w.u64(r.seed);
  for (const int v : {r.started.year, r.started.month, r.started.day, r.started.hour, r.started.minute, r.started.second}) w.i32(v);
  w.f64(r.fixed_dt);
  w.i32(r.first_scene);
  w.i32(r.screen_width);
  w.i32(r.screen_height);
  w.u8(r.mouse_as_touch ? 1 : 0);
  w.u8(r.windowed ? 1 : 0);
  w.u32(r.check_every);
  // Each list is preceded by its count, which is how decode() knows where the list ends.
  w.u32(static_cast<std::uint32_t>(r.files.size()));
  for (const SavedFile& f : r.files) {
    w.str(f.name);
    w.str(f.bytes);
  }
  w.u32(static_cast<std::uint32_t>(r.frames.size()));
  for (const Frame& f : r.frames) {
    w.f64(f.dt);
    // The flags go ahead of the optional fields, because the reader needs them to know which
    // fields to expect.
    w.u8(static_cast<std::uint8_t>((f.screen ? kHasScreen : 0) | (f.state_hash ? kHasHash : 0)));
    if (f.screen) {
      w.i32(f.screen->first);
      w.i32(f.screen->second);
    }
    if (f.state_hash) w.u64(*f.state_hash);
    w.u32(static_cast<std::uint32_t>(f.events.size()));
    for (const InputEvent& e : f.events) {
      w.u8(static_cast<std::uint8_t>(e.kind));
      w.i32(e.code);
      w.u8(e.down ? 1 : 0);
      w.u8(static_cast<std::uint8_t>(e.action));
      w.f32(e.position.x);
      w.f32(e.position.y);
      w.f32(e.amount);
    }
  }
  w.u64(r.final_hash);
  return w.take();
}

// Gives either a whole recording or an error text; other_version sets a format or game mismatch
// apart from a damaged file.
Decoded decode(std::string_view bytes, std::string_view game_version) {
  Decoded d;
  if (bytes.size() > kMaxFileBytes) {
    d.error = "it is larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB";
    return d;
  }
  if (bytes.size() < kMagic.size() || bytes.substr(0, kMagic.size()) != kMagic) {
    d.error = "it is not a Revenant recording";
    return d;
  }
  Reader in(bytes.substr(kMagic.size()));
  Recording r;
  r.format_version = in.u32("the format version");
  // The format is settled before anything else is read, since the meaning of all later bytes
  // depends on it.
  if (in.ok() && r.format_version != kFormatVersion) {
    d.other_version = true;
    d.error = "it was written in recording format " + std::to_string(r.format_version) + "; this game reads format " +
              std::to_string(kFormatVersion);
    return d;
  }
  r.game_version = in.str("the game version", kMaxNameBytes);
  if (in.ok() && r.game_version != game_version) {
    d.other_version = true;
    d.error = "it was recorded by Revenant " + r.game_version + "; this is Revenant " + std::string(game_version) +
              ", which may play the same input differently";
    return d;
  }
  r.seed = in.u64("the seed");
  // The same order as the list in encode(); the two must stay alike.
  int* date[] = {&r.started.year, &r.started.month, &r.started.day, &r.started.hour, &r.started.minute, &r.started.second};
  for (int* v : date) *v = in.i32("the start date");
  // A second of 60 is let through, as a leap second has that number.
  if (in.ok() && (r.started.month < 1 || r.started.month > 12 || r.started.day < 1 || r.started.day > 31 || r.started.hour < 0 ||
                  r.started.hour > 23 || r.started.minute < 0 || r.started.minute > 59 || r.started.second < 0 || r.started.second > 60))
    in.fail("the start date is not a date");
  r.fixed_dt = in.f64("the fixed frame time");
  if (in.ok() && !(r.fixed_dt >= 0 && r.fixed_dt <= 1)) in.fail("the fixed frame time is outside 0 to 1 s");
  r.first_scene = in.i32("the first scene");
  if (in.ok() && (r.first_scene < 0 || r.first_scene > 63)) in.fail("the first scene is out of range");
  r.screen_width = in.i32("the screen width");
  r.screen_height = in.i32("the screen height");
  if (in.ok() && (r.screen_width <= 0 || r.screen_height <= 0 || r.screen_width > 16384 || r.screen_height > 16384))
    in.fail("the screen size is out of range");
  const std::uint8_t mouse = in.u8("the mouse setting"), windowed = in.u8("the window setting");
  if (in.ok() && (mouse > 1 || windowed > 1)) in.fail("a setting is neither on nor off");
  r.mouse_as_touch = mouse == 1;
  r.windowed = windowed == 1;
  r.check_every = in.u32("the check interval");
  // Zero must not get through, because the recorder takes a remainder by this interval.
  if (in.ok() && (r.check_every < 1 || r.check_every > 100000)) in.fail("the check interval is out of range");

  const std::uint32_t files = in.u32("the file count");
  if (in.ok() && files > kMaxSavedFiles) in.fail("it carries " + std::to_string(files) + " files, more than " + std::to_string(kMaxSavedFiles));
  // The error test in the condition ends the loop at the first failure, and keeps it from starting
  // at all when the count was refused.
  for (std::uint32_t i = 0; in.ok() && i < files; ++i) {
    SavedFile f;
    f.name = in.str("a file name", kMaxNameBytes);
    if (in.ok() && !plain_file_name(f.name)) in.fail("a carried file is named \"" + f.name + "\", which is no plain file name");
    f.bytes = in.str("a carried file", kMaxSavedFileBytes);
    // Compares with every file read so far, which stays cheap because the file count is bounded
    // above.
    for (const SavedFile& other : r.files)
      if (in.ok() && other.name == f.name) in.fail("the file \"" + f.name + "\" is carried twice");
    r.files.push_back(std::move(f));
  }

  // The 13 bytes are 8 for the frame time, 1 for the flags and 4 for the event count, so 130 bytes
  // left can hold at most 10 frames. The reserve below relies on this bound.
  const std::uint32_t frames = in.u32("the frame count");
  // The smallest frame takes 13 bytes; a count the rest of the file cannot hold is a lie.
  if (in.ok() && frames > in.left() / 13) in.fail("it claims " + std::to_string(frames) + " frames, more than it can hold");
  if (in.ok()) r.frames.reserve(frames);
  for (std::uint32_t i = 0; in.ok() && i < frames; ++i) {
    Frame f;
    if (!read_frame(in, f)) break;
    r.frames.push_back(std::move(f));
  }
  // If a frame failed, this read returns 0 and leaves the first error as it was, so the loop's
  // break needs no handling of its own.
  r.final_hash = in.u64("the final state hash");
  // Leftover bytes mean the counts and the contents disagree, so the file is refused even though
  // each field could be read.
  if (in.ok() && in.left() != 0) in.fail("there are " + std::to_string(in.left()) + " bytes after its end");
  if (!in.ok()) {
    d.error = in.error();
    return d;
  }
  d.recording = std::move(r);
  return d;
}

}  // namespace engine::replay
