#pragma once
// Object layers (0..31) and the bit masks that queries filter by.
//
// Two layers have a fixed meaning: 0 "Default", and 2 "Ignore Raycast", which the default query
// mask leaves out. The game names a few more (through Physics::layers()) and keeps the rest
// numbered.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// One bit per layer: bit i stands for layer i.
using LayerMask = std::uint32_t;

namespace layers {

inline constexpr int kCount = 32;
inline constexpr int kDefault = 0;
inline constexpr int kIgnoreRaycast = 2;

// The mask of one layer; an out-of-range layer gives the empty mask.
constexpr LayerMask mask_of(int layer) { return layer >= 0 && layer < kCount ? LayerMask{1} << layer : 0; }
constexpr bool in_mask(int layer, LayerMask mask) { return (mask_of(layer) & mask) != 0; }

inline constexpr LayerMask kNone = 0;
inline constexpr LayerMask kAll = 0xFFFFFFFFu;
// What a query sees unless told otherwise: every layer but "Ignore Raycast".
inline constexpr LayerMask kDefaultRaycast = kAll & ~mask_of(kIgnoreRaycast);

}  // namespace layers

// The names of the 32 layers. Unnamed layers have the empty name.
class LayerNames {
 public:
  LayerNames();

  std::string_view name(int layer) const;  // "" when unnamed or out of range
  // Names a layer; an out-of-range layer is logged and ignored. Layers 0 and 2 keep their names.
  void set_name(int layer, std::string name);
  std::optional<int> find(std::string_view name) const;
  // The mask of the named layers; unknown names are logged and add nothing.
  LayerMask mask(std::initializer_list<std::string_view> names) const;

 private:
  std::array<std::string, layers::kCount> names_;
};

}  // namespace engine
