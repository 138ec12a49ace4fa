#pragma once
// The game's look in one place: colours, margins and type sizes for the interface (in canvas
// units of the 1280 × 720 reference, so they shrink together on a small screen and stay legible
// at 800 × 480), and a few world colours. Screens pick from here rather than inventing colours.
#include "engine/core/math.h"

namespace engine::palette {

constexpr Color rgb(int r, int g, int b, int a = 255) { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

// --- interface surfaces: dark slate, from the deepest to the most raised ---
inline constexpr Color kBackdrop = rgb(14, 17, 22);          // behind everything, full-screen covers
inline constexpr Color kScrim = rgb(8, 10, 14, 170);          // dims the game under a window
inline constexpr Color kPanel = rgb(27, 32, 40, 238);         // windows and cards
inline constexpr Color kPanelRaised = rgb(40, 47, 58, 245);   // rows, slots, fields inside a panel
inline constexpr Color kPanelBorder = rgb(72, 83, 98);        // one-pixel edges
inline constexpr Color kDivider = rgb(58, 67, 80);

// --- text ---
inline constexpr Color kText = rgb(236, 239, 243);
inline constexpr Color kTextDim = rgb(152, 162, 175);        // labels, secondary lines
inline constexpr Color kTextOnAccent = rgb(24, 20, 14);       // on amber buttons

// --- accents ---
inline constexpr Color kAccent = rgb(242, 178, 62);          // the main action, selection, rank
inline constexpr Color kAccentPressed = rgb(196, 138, 38);
inline constexpr Color kButton = rgb(54, 63, 77);            // secondary buttons
inline constexpr Color kDanger = rgb(220, 70, 60);           // damage, losing, delete
inline constexpr Color kSuccess = rgb(96, 190, 104);         // won, bought, ready
inline constexpr Color kInfo = rgb(88, 160, 220);
inline constexpr Color kMoney = rgb(250, 210, 90);

// --- vitals ---
inline constexpr Color kHealth = rgb(220, 70, 60);
inline constexpr Color kSatiety = rgb(235, 150, 60);
inline constexpr Color kHydration = rgb(72, 156, 228);
inline constexpr Color kStamina = rgb(240, 214, 96);
inline constexpr Color kExperience = rgb(156, 118, 228);
inline constexpr Color kBarTrack = rgb(16, 19, 24, 200);     // the empty part of a bar

// --- the world ---
inline constexpr Color kSky = rgb(124, 136, 150);             // camera background, matches the fog
inline constexpr Color kFog = rgb(124, 136, 150);
inline constexpr Color kAmbient = rgb(92, 98, 112);
inline constexpr Color kSun = rgb(255, 240, 214);
inline constexpr Color kGround = rgb(82, 90, 70);
inline constexpr Color kConcrete = rgb(128, 126, 120);
inline constexpr Color kRust = rgb(134, 78, 52);
inline constexpr Color kZombieSkin = rgb(112, 136, 96);

// --- spacing and type, in canvas units ---
inline constexpr float kMargin = 24;        // from the screen edge to the first element
inline constexpr float kGap = 12;           // between neighbouring elements
inline constexpr float kPadding = 16;       // inside a panel, from its edge to its content
inline constexpr float kCorner = 12;        // corner radius of panels and buttons
inline constexpr float kButtonHeight = 64;  // touch targets stay at least this tall
inline constexpr int kFontTitle = 48;
inline constexpr int kFontHeading = 32;
inline constexpr int kFontBody = 24;
inline constexpr int kFontSmall = 20;       // the smallest size used; 13 px at 800 × 480

}  // namespace engine::palette
