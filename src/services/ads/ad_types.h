#pragma once
// The values that pass between the game and the ads network: banner positions and sizes, the
// request with its extras and test devices, load errors and rewards.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace services {

enum class AdFormat { banner, interstitial, rewarded };

// Where a banner sits on the screen. The game's own banner positions use the same seven values
// in the same order, so a valid value passes through unchanged.
enum class AdPosition : std::int32_t { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };

// A banner size in density-independent pixels (the desktop has a density of 1, so these are
// pixels there). The smart banner spans the screen's width and takes the height the network
// picks for the screen (smart_banner_height).
struct AdSize {
  static constexpr int kFullWidth = -1;
  static constexpr int kAutoHeight = -2;

  int width = 320;
  int height = 50;

  bool is_smart() const { return width == kFullWidth; }
  friend bool operator==(const AdSize&, const AdSize&) = default;
};

inline constexpr AdSize kBannerSize{320, 50};
inline constexpr AdSize kMediumRectangleSize{300, 250};
inline constexpr AdSize kIABBannerSize{468, 60};
inline constexpr AdSize kLeaderboardSize{728, 90};
inline constexpr AdSize kSmartBannerSize{AdSize::kFullWidth, AdSize::kAutoHeight};

// The height the network gives a smart banner on a screen `screen_height` pixels tall.
inline int smart_banner_height(int screen_height) { return screen_height <= 400 ? 32 : (screen_height <= 720 ? 50 : 90); }

class AdRequestBuilder;

// One ad load's parameters, a plain value built with AdRequest::Builder:
//   AdRequest::Builder().add_extra("npa", "1").add_test_device("SIMULATOR").build()
class AdRequest {
 public:
  using Builder = AdRequestBuilder;

  // The extra's value, or empty when the request has none by that name.
  std::string extra(std::string_view key) const;
  bool has_extra(std::string_view key) const;
  const std::vector<std::pair<std::string, std::string>>& extras() const { return extras_; }
  const std::vector<std::string>& test_devices() const { return test_devices_; }

 private:
  friend class AdRequestBuilder;
  std::vector<std::pair<std::string, std::string>> extras_;  // in the order they were added
  std::vector<std::string> test_devices_;
};

class AdRequestBuilder {
 public:
  // A later value for the same key replaces the earlier one.
  AdRequestBuilder& add_extra(std::string key, std::string value);
  AdRequestBuilder& add_test_device(std::string device_id);
  AdRequest build() const { return request_; }

 private:
  AdRequest request_;
};

struct AdError {
  int code = 0;
  std::string message;
};

inline constexpr int kErrorNotInitialised = 1;
inline constexpr int kErrorNoFill = 3;

struct Reward {
  std::string type;
  double amount = 0;
};

}  // namespace services
