// The `revenant` executable: reads the command line and runs the game (see app/game_app.h).
// SDL's own entry point on a phone: there SDL_main.h makes this main() the one SDL's activity
// calls; on the desktop it changes nothing.
#include <SDL_main.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "app/options.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const app::ParseResult parsed = app::parse_options(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "revenant: %s\n%s", parsed.error.c_str(), app::usage().c_str());
    return app::kExitUsage;
  }
  if (parsed.options.help) {
    std::fputs(app::usage().c_str(), stdout);
    return app::kExitOk;
  }
  return app::run(parsed.options);
}
