// Arbitrary bytes through the JSON reader into the settings guards: neither may crash or trip a
// sanitizer, the repaired record must always pass validation, and its stored form must read back as
// a record with the same stored form (what the store writes is what the next start reads). The
// texts are compared rather than the records: an unchecked member of an extra-income item may hold
// Infinity, which is written as null, as JSON.stringify writes it.

#include "base/json.hpp"
#include "engine/params_validation.hpp"
#include "engine/salary_params.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<wt::Json> value = wt::parseJson(text);
    if (!value) {
        return 0;
    }
    (void)wt::validateParams(*value);

    const wt::SalaryParams normalized = wt::normalizeParams(*value);
    if (const auto message = wt::validateParams(normalized)) {
        fail("normalizeParams gave a record validateParams refuses", *message);
    }
    const std::string stored = wt::toJsonText(wt::toJson(normalized));
    const std::optional<wt::Json> reread = wt::parseJson(stored);
    if (!reread) {
        fail("the stored form is not JSON", stored);
    }
    if (const auto message = wt::validateParams(*reread)) {
        fail("the stored form of a normalised record is refused", *message + " in " + stored);
    }
    if (wt::toJsonText(wt::toJson(wt::normalizeParams(*reread))) != stored) {
        fail("the stored form reads back as a different record", stored);
    }
    return 0;
}
