#include "service/write_rule.hpp"

namespace wt::service {

WriteDecision decideWrite(const std::optional<VersionStamp>& stored, double incomingModifiedAt,
                          std::optional<double> baseRevision, bool sameContent) {
    if (!stored) return WriteDecision::Apply;
    if (incomingModifiedAt > stored->modifiedAt) return WriteDecision::Apply;
    if (incomingModifiedAt < stored->modifiedAt) return WriteDecision::Keep;
    if (sameContent) return WriteDecision::Repeat;
    return baseRevision && *baseRevision == stored->revision ? WriteDecision::Apply : WriteDecision::Keep;
}

} // namespace wt::service
