#pragma once
// The ad network's answer to whether consent rules apply to the player, as the consent service
// reads it from the network's configuration reply.
#include <string_view>
#include <tuple>

#include "engine/persist/json_record.h"

namespace services {

struct GDPRInfo {
  // True until the reply says otherwise: an unknown region is treated as one where the rules apply.
  bool is_request_in_eea_or_unknown = true;

  bool isApplicable() const { return is_request_in_eea_or_unknown; }

  // Reads a reply such as {"is_request_in_eea_or_unknown":false}; other members are ignored and
  // a missing member keeps the default. Bad text or a member that is not a JSON boolean is an
  // error naming what was wrong.
  static engine::RecordResult<GDPRInfo> CreateFromJSON(std::string_view json);

  static constexpr auto fields() {
    return std::tuple{engine::field("is_request_in_eea_or_unknown", &GDPRInfo::is_request_in_eea_or_unknown)};
  }
};

inline engine::RecordResult<GDPRInfo> GDPRInfo::CreateFromJSON(std::string_view json) {
  return engine::read_record<GDPRInfo>(json);
}

}  // namespace services
