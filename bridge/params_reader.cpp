/*
 * Implements the params reader. Each typed getter looks the member up with find and checks its
 * kind; on any mismatch it returns an INVALID_ARGUMENT error that invalid builds from the member
 * name and a rule text. A params value that is not an object reads as if every member were
 * missing, so those errors still name the member.
 */
#include "bridge/params_reader.hpp"

#include "engine/date_key.hpp"

#include <cmath>

namespace wt {

namespace {

// The message is the name, a space, then the rule, e.g. "date must be a date key YYYY-MM-DD".
Unexpected<Error> invalid(std::string_view name, std::string_view rule) {
    return failure(ErrorCode::invalidArgument, std::string(name) + " " + std::string(rule));
}

} // namespace

const Json* ParamsReader::find(std::string_view name) const {
    if (!m_params.is_object()) return nullptr;
    const auto found = m_params.find(name);
    return found == m_params.end() ? nullptr : &*found;
}

Result<Json> ParamsReader::value(std::string_view name) const {
    const Json* member = find(name);
    if (!member) return invalid(name, "is missing");
    return *member;
}

Result<bool> ParamsReader::boolean(std::string_view name) const {
    const Json* member = find(name);
    if (!member || !member->is_boolean()) return invalid(name, "must be true or false");
    return member->get<bool>();
}

Result<std::string> ParamsReader::text(std::string_view name) const {
    const Json* member = find(name);
    if (!member || !member->is_string()) return invalid(name, "must be a text");
    return member->get<std::string>();
}

Result<double> ParamsReader::number(std::string_view name) const {
    const Json* member = find(name);
    // Numbers are also checked to be finite, so a NaN or an infinity held in the Json is refused
    // just like a value of the wrong kind.
    if (!member || !member->is_number() || !std::isfinite(member->get<double>()))
        return invalid(name, "must be a number");
    return member->get<double>();
}

Result<double> ParamsReader::number(std::string_view name, double minimum) const {
    const Json* member = find(name);
    if (!member || !member->is_number() || !std::isfinite(member->get<double>()) ||
        member->get<double>() < minimum)
        return invalid(name, "must be a number of at least " + formatNumber(minimum));
    return member->get<double>();
}

Result<CivilDate> ParamsReader::date(std::string_view name) const {
    const Json* member = find(name);
    if (member && member->is_string())
        if (auto date = parseDateKey(member->get<std::string>())) return *date;
    return invalid(name, "must be a date key YYYY-MM-DD");
}

Result<CivilMonth> ParamsReader::month(std::string_view name) const {
    const Json* member = find(name);
    // The length check keeps texts of another length, such as "2024-1", away from the parser.
    // Appending "-01" lets the date-key parser check the year and month as a real date.
    if (member && member->is_string() && member->get<std::string>().size() == 7)
        if (auto first = parseDateKey(member->get<std::string>() + "-01"))
            return CivilMonth{first->year, first->month};
    return invalid(name, "must be a month YYYY-MM");
}

std::string ParamsReader::optionalText(std::string_view name) const {
    const Json* member = find(name);
    if (!member || member->is_null()) return {};
    // Numbers, booleans, arrays and objects come back as their JSON text, so no kind of value is
    // refused here.
    return member->is_string() ? member->get<std::string>() : toJsonText(*member);
}

} // namespace wt
