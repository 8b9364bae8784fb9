#pragma once
// The privacy notice and the user agreement, one paragraph per element, with the operator's name
// and support address from the build settings.

#include <string>
#include <string_view>
#include <vector>

namespace wt {

std::vector<std::string> privacyNotice(std::string_view operatorName, std::string_view supportEmail);
std::vector<std::string> userAgreement(std::string_view operatorName, std::string_view supportEmail);

// The same with this build's settings.
std::vector<std::string> privacyNotice();
std::vector<std::string> userAgreement();

} // namespace wt
