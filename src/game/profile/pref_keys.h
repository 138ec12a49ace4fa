#pragma once
// Every preference key the game uses, in one place: its name, its type and what a reader assumes
// when it is absent. Code that touches the preference store names keys through these constants.
//
// Who writes and reads each key:
//   transfer_mission_value        hub writes the chosen mission (0..15) just before loading the
//                                 mission; the mission scene reads it and writes 0 when absent
//   transfer_mission_value_title  hub writes the mission's title with it; the mission scene reads
//                                 it (the default is used, not written)
//   do_once_mission               hub: 1 after drawing a new mission board, 0 when absent; the
//                                 mission scene writes 0 after a won mission; 1 keeps the board
//   missionsstored                hub: the board as positions in its list of mission points,
//                                 joined by ","; the default is written when the hub needs it
//   welcome_gift                  hub: 1 once the welcome package is taken, 0 written when absent
//   LastDateSpun                  hub: the date of the last daily reward, "yyyy-MM-dd"; absent
//                                 means the reward is offered
//   tutorial_first                title screen: 1 when the tutorial prompt is answered (0 written
//                                 when absent); the tutorial writes 1 when finished
//   which_resolution              display settings: resolution choice 0..3 (3 written when absent)
//   is_muted                      display settings: 1 = sound on, 0 = off (1 written when absent)
//   AdsStatusIsSet                ads controller: "Yes" once the ads keys were initialised; any
//                                 other value makes it write "Yes" here and to AdsEnabled
//   AdsEnabled                    ads controller: "Yes" = interstitials are shown, "No" = off
#include <array>
#include <string_view>

namespace game {

enum class PrefType { integer, string };

struct PrefKey {
  std::string_view name;
  PrefType type;
  int int_default = 0;                // integer keys: the value assumed when absent
  std::string_view string_default{};  // string keys: the value assumed when absent
};

inline constexpr PrefKey kTransferMissionValue{"transfer_mission_value", PrefType::integer, 0};
inline constexpr PrefKey kTransferMissionValueTitle{"transfer_mission_value_title", PrefType::string, 0,
                                                    "   Rank A - Mission 1AE   "};
inline constexpr PrefKey kDoOnceMission{"do_once_mission", PrefType::integer, 0};
inline constexpr PrefKey kMissionsStored{"missionsstored", PrefType::string, 0, "3,6,8"};
inline constexpr PrefKey kWelcomeGift{"welcome_gift", PrefType::integer, 0};
inline constexpr PrefKey kLastDateSpun{"LastDateSpun", PrefType::string, 0, "0000-00-00"};
inline constexpr PrefKey kTutorialFirst{"tutorial_first", PrefType::integer, 0};
inline constexpr PrefKey kWhichResolution{"which_resolution", PrefType::integer, 3};
inline constexpr PrefKey kIsMuted{"is_muted", PrefType::integer, 1};
inline constexpr PrefKey kAdsStatusIsSet{"AdsStatusIsSet", PrefType::string, 0, ""};
inline constexpr PrefKey kAdsEnabled{"AdsEnabled", PrefType::string, 0, "Yes"};

inline constexpr std::array kPrefKeys{
    kTransferMissionValue, kTransferMissionValueTitle, kDoOnceMission, kMissionsStored,
    kWelcomeGift,          kLastDateSpun,              kTutorialFirst, kWhichResolution,
    kIsMuted,              kAdsStatusIsSet,            kAdsEnabled,
};

// The consent service keeps these two in the same store. The game never reads or writes them,
// and no key above may take their names.
inline constexpr PrefKey kConsentState{"ConsentState", PrefType::integer, -1};
inline constexpr PrefKey kGdprApplicable{"GDPRApplicable", PrefType::string, 0, "Yes"};
inline constexpr std::array kConsentServiceKeys{kConsentState, kGdprApplicable};

}  // namespace game
