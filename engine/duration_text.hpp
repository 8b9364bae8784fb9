#pragma once
// The recorded time of a day as the work calendar shows it ("2小时15分钟").

#include <string>

namespace wt {

// Minutes rounded half up, written as hours and minutes. A negative or non-finite count reads as 0:
// it can only come from a damaged record, and "-1小时-30分钟" means nothing to the reader.
std::string durationText(double minutes = 0);

} // namespace wt
