#pragma once
// Reads the members of a call's params. A member that is missing or of the wrong kind is an
// INVALID_ARGUMENT error whose message names the member, so the methods hold no hand-written checks.

#include "base/json.hpp"
#include "base/local_time.hpp"
#include "base/result.hpp"

#include <string>
#include <string_view>

namespace wt {

// A calendar month, as "YYYY-MM" names it.
struct CivilMonth {
    int year = 1970;
    int month = 1;
};

class ParamsReader {
  public:
    // `params` is the call's params object and must outlive the reader.
    explicit ParamsReader(const Json& params) : m_params(params) {}

    // The member as it is, of any kind.
    Result<Json> value(std::string_view name) const;
    Result<bool> boolean(std::string_view name) const;
    Result<std::string> text(std::string_view name) const;
    // A finite number, and one not below `minimum`.
    Result<double> number(std::string_view name) const;
    Result<double> number(std::string_view name, double minimum) const;
    // A date key "YYYY-MM-DD" naming a real date.
    Result<CivilDate> date(std::string_view name) const;
    // "YYYY-MM" naming a real month.
    Result<CivilMonth> month(std::string_view name) const;

    // An optional member read as text: empty when absent or null; any other value than text is
    // written as its JSON text.
    std::string optionalText(std::string_view name) const;

  private:
    const Json* find(std::string_view name) const;

    const Json& m_params;
};

} // namespace wt
