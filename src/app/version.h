#pragma once
// The game's version, as recordings carry it: a recording plays back only on the version that
// made it, so this moves on with every release whose play may differ.
namespace app {

inline constexpr const char* kGameVersion = "0.24.0";

}  // namespace app
