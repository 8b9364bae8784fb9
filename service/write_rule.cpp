/*
 * Implements the last-write-wins rule that resolveWrite applies to settings and work days.
 */
#include "service/write_rule.hpp"

namespace wt::service {

WriteDecision decideWrite(const std::optional<VersionStamp>& stored, double incomingModifiedAt,
                          std::optional<double> baseRevision, bool sameContent) {
    if (!stored) return WriteDecision::apply;
    if (incomingModifiedAt > stored->modifiedAt) return WriteDecision::apply;
    if (incomingModifiedAt < stored->modifiedAt) return WriteDecision::keep;
    if (sameContent) return WriteDecision::repeat;
    // Equal times, different content: e.g. stored revision 3 wins against base revision 2 or none.
    return baseRevision && *baseRevision == stored->revision ? WriteDecision::apply : WriteDecision::keep;
}

} // namespace wt::service
