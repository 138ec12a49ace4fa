/*
 * Fills in an ad request through chained builder calls and answers lookups in its extras, which
 * are searched in order as a short list of pairs.
 */
#include "services/ads/ad_types.h"

#include <algorithm>

namespace services {

AdRequestBuilder& AdRequestBuilder::add_extra(std::string key, std::string value) {
  auto& extras = request_.extras_;
  // Keys stay unique because a repeated key overwrites its value in place and keeps its first
  // position.
  auto it = std::find_if(extras.begin(), extras.end(), [&](const auto& e) { return e.first == key; });
  if (it != extras.end())
    it->second = std::move(value);
  else
    extras.emplace_back(std::move(key), std::move(value));
  return *this;
}

AdRequestBuilder& AdRequestBuilder::add_test_device(std::string device_id) {
  request_.test_devices_.push_back(std::move(device_id));
  return *this;
}

std::string AdRequest::extra(std::string_view key) const {
  for (const auto& [k, v] : extras_)
    if (k == key) return v;
  // A stored empty value looks the same as a missing one here; has_extra tells them apart.
  return {};
}

bool AdRequest::has_extra(std::string_view key) const {
  return std::any_of(extras_.begin(), extras_.end(), [&](const auto& e) { return e.first == key; });
}

}  // namespace services
