/*
 * A compile-time table of hint texts, from which the loading screen draws an index using the
 * table's own size.
 */
#pragma once
// The hints the loading screen shows, one drawn at random per load. "\n" breaks a line and
// trailing spaces are part of the text.
#include <array>
#include <string_view>

namespace game {

// Adjacent literals join into one string, so only a comma ends a hint: the first two lines are a
// single entry. Keep the array size equal to the number of entries. A ninth entry without raising
// it does not compile, while too few leave empty texts at the end that still count towards size()
// and can be drawn.
inline constexpr std::array<std::string_view, 8> kLoadingHints{
    "INFO: \n\n Low stamina will hinder movement while in combat making it harder to get around the terrain, "
    "stock up on supplies to replenish it.",
    "INFO: \n\n If hunger levels drop too low then it will be harder to aim, stock up on supplies to replenish it.",
    "INFO: \n\n The radar on the top of the screen detects radiation nearby. This will help locate enemies and "
    "make preparations before engaging the enemy.",
    "INFO: \n\n Weapons and items sold in the store can be found around the map, keep an eye out for them.",
    "INFO: \n\n Make sure to grab the matching ammo for the guns that you are holding in your inventory. You cannot "
    "load mismatched pairs of ammo and guns. ",
    "INFO: \n\n Covering near building walls, and rubble will prevent enemies from finding you. Learn to hide and "
    "take cover when dealing with mobs of enemies. ",
    "INFO: \n\n Some missions may require taking down a larger number of enemies for bigger rewards, if so make "
    "sure to stock up on explosive weapons to take down multiple enemies at once.",
    "INFO: \n\n If both hunger and stamina are depleted, then health will start to deplete over time. Make sure to "
    "replenish stamina and hunger.",
};

}  // namespace game
