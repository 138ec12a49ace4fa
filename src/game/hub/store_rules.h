#pragma once
// The store's fixed numbers and texts: what an item costs, what a sale pays, the sizes of the
// pictures, and reading a price back from its label.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace game {

inline constexpr int kItemSlotCount = 4;     // store slots 0..3 sell items
inline constexpr int kWeaponSlotCount = 2;   // store slots 4..5 sell weapons
inline constexpr int kStoreSlotCount = kItemSlotCount + kWeaponSlotCount;
inline constexpr int kItemCatalogueDraw = 8;    // items are drawn from catalogue entries 0..7
inline constexpr int kWeaponCatalogueDraw = 5;  // weapons from entries 0..4

inline constexpr std::array<std::string_view, 3> kItemPriceLabels{"$10", "$20", "$25"};
inline constexpr int kWeaponSalePay = 50;  // a sold weapon pays this, whatever it is
inline constexpr int kItemSalePay = 5;     // a sold item pays this
inline constexpr std::string_view kWeaponSaleLabel = "$50";
inline constexpr std::string_view kItemSaleLabel = "$5";
inline constexpr std::string_view kSaleQuantityLabel = "x1";
inline constexpr std::string_view kMeleeQuantityLabel = "MELEE";  // a melee weapon has no rounds

inline constexpr engine::Vec2 kItemIconSize{128, 128};    // [Units: canvas units]
inline constexpr engine::Vec2 kWeaponIconSize{384, 128};  // [Units: canvas units]

// "$" followed by the amount in decimal, no separators: $0, $1250, $-5.
std::string money_text(int money);

// A price label read back: the text with its last "$" removed, as a decimal 32-bit integer
// (spaces around it allowed). Nothing when it is not one.
std::optional<int> read_price(std::string_view label);

}  // namespace game
