/*
 * Turns the argument list into an Options value or one error message. A single pass walks the
 * arguments; an option that takes a value consumes the next argument, and numbers must convert
 * whole and lie in range. The first bad argument ends the pass, and the check for options that
 * exclude each other runs only after a pass without errors. Callers must look at the error first,
 * because options read before a failure stay set in the result.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>

namespace app {
namespace {

// Accepts the text only if from_chars converts it and stops exactly at its end: "12" passes, "12x"
// stops at the x, and "", " 12" and "+12" do not convert at all. A number too large for T fails
// through ec. After a false result out may already be changed ("12x" leaves 12 in it), so it must
// not be used.
template <class T>
bool parse_number(const std::string& text, T& out) {
  const char* first = text.data();
  const char* last = first + text.size();
  auto [ptr, ec] = std::from_chars(first, last, out);
  return ec == std::errc{} && ptr == last;
}

}  // namespace

std::string usage() {
  return "usage: revenant [options]\n"
         "  --headless          run without a window or sound\n"
         "  --windowed          keep a window instead of going full screen\n"
         "  --gles              draw through OpenGL ES 3.0, as a phone does\n"
         "  --frames N          stop after N frames\n"
         "  --fixed-dt S        advance every frame by S seconds (e.g. 0.0166667)\n"
         "  --seed N            seed the random source\n"
         "  --data-dir DIR      keep save files and preferences in DIR\n"
         "  --scene INDEX       open the scene with this build index (0-4) first\n"
         "  --script FILE       play the scripted input in FILE\n"
         "  --screenshot FILE   write a PNG of frame --at-frame N and exit\n"
         "  --at-frame N        the frame the screenshot is taken of (default 1)\n"
         "  --shots DIR         write DIR/NAME.png of each frame in which the script logs\n"
         "                      \"shot NAME\" (needs a window)\n"
         "  --aim-assist        in a mission, turn the look toward the nearest living\n"
         "                      enemy, as a steady thumb on the look field would\n"
         "  --record FILE       write a recording of the run (its input, seed, date and\n"
         "                      starting files) to FILE when it ends\n"
         "  --replay FILE       play a recording back, frame for frame, in a scratch data\n"
         "                      folder (--data-dir names it: empty or new), and report\n"
         "                      the first frame where the game parts from it\n"
         "  --help              show this text\n";
}

ParseResult parse_options(const std::vector<std::string>& args) {
  ParseResult r;
  Options& o = r.options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Steps i onto the next argument and copies it, so the loop's own ++i then moves past it. The
    // word is taken even if it starts with a dash, which lets "--frames -1" reach its range check.
    // At the end of the list it sets the error, and the caller only has to return r.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        r.error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      // Only noted here: the pass goes on, so a bad argument later in the list still gives an
      // error.
      o.help = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--windowed") {
      o.windowed = true;
    } else if (a == "--gles") {
      o.gles = true;
    } else if (a == "--frames") {
      long n = 0;
      if (!value(v)) return r;
      // The assignment binds tighter than the comma, so the message is stored first and r is then
      // returned with it.
      if (!parse_number(v, n) || n < 0) return r.error = "--frames needs a whole number of 0 or more, not \"" + v + "\"", r;
      o.frames = n;
    } else if (a == "--fixed-dt") {
      double dt = 0;
      if (!value(v)) return r;
      // from_chars also reads "nan" and "inf". A NaN would slip through both range comparisons,
      // since they are false for it, so isfinite has to catch it.
      if (!parse_number(v, dt) || !std::isfinite(dt) || dt <= 0 || dt > 1)
        return r.error = "--fixed-dt needs seconds above 0 and at most 1, not \"" + v + "\"", r;
      o.fixed_dt = dt;
    } else if (a == "--seed") {
      if (!value(v)) return r;
      if (!parse_number(v, o.seed)) return r.error = "--seed needs a whole number of 0 or more, not \"" + v + "\"", r;
      // 0 is a valid seed, so this flag, not the value, tells whether one was given.
      o.seed_given = true;
    } else if (a == "--data-dir") {
      if (!value(o.data_dir)) return r;
      if (o.data_dir.empty()) return r.error = "--data-dir needs a folder", r;
    } else if (a == "--scene") {
      if (!value(v)) return r;
      if (!parse_number(v, o.scene) || o.scene < 0 || o.scene > 4)
        return r.error = "--scene needs a build index from 0 to 4, not \"" + v + "\"", r;
    } else if (a == "--script") {
      if (!value(o.script)) return r;
      if (o.script.empty()) return r.error = "--script needs a file", r;
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return r;
    } else if (a == "--shots") {
      if (!value(o.shots_dir)) return r;
      if (o.shots_dir.empty()) return r.error = "--shots needs a folder", r;
    } else if (a == "--record") {
      if (!value(o.record)) return r;
      if (o.record.empty()) return r.error = "--record needs a file", r;
    } else if (a == "--replay") {
      if (!value(o.replay)) return r;
      if (o.replay.empty()) return r.error = "--replay needs a file", r;
    } else if (a == "--aim-assist") {
      o.aim_assist = true;
    } else if (a == "--at-frame") {
      if (!value(v)) return r;
      if (!parse_number(v, o.at_frame) || o.at_frame < 1)
        return r.error = "--at-frame needs a frame number of 1 or more, not \"" + v + "\"", r;
    } else {
      r.error = "unknown option \"" + a + "\"";
      return r;
    }
  }
  // frames and fixed_dt are optionals tested for presence, so even "--frames 0" counts as given.
  if (!o.replay.empty() && (!o.script.empty() || !o.record.empty() || o.seed_given || o.fixed_dt || o.scene != 0 || o.aim_assist ||
                            o.frames || !o.shots_dir.empty()))
    r.error = "--replay plays what the recording holds; it takes no --script, --record, --seed, --fixed-dt, --scene, --frames, "
              "--shots or --aim-assist";
  return r;
}

}  // namespace app
