#pragma once
// Which copy of a synchronised item wins: the one changed last. Pure.

#include "base/result.hpp"

#include <optional>
#include <utility>

namespace wt::service {

struct VersionStamp {
    double revision = 0;
    double modifiedAt = 0;
};

enum class WriteDecision {
    apply,  // store the incoming copy under the next revision
    repeat, // the same copy is already stored: answer it as taken, revision unchanged
    keep,   // the stored copy is newer: answer it instead
};

// `sameContent` tells whether the incoming copy equals the stored one. A write whose time equals the
// stored one but whose content differs wins only when it was based on the stored revision, so two
// devices that happen to share a millisecond cannot overwrite each other blindly.
WriteDecision decideWrite(const std::optional<VersionStamp>& stored, double incomingModifiedAt,
                          std::optional<double> baseRevision, bool sameContent);

// The outcome of a settings or work-day write: the copy the service holds afterwards.
template <typename Record> struct WriteOutcome {
    bool applied = false;
    Record stored;
};

// Runs the rule over the stored copy (read under the write lock); `store` persists the incoming copy,
// which carries its new revision by then, and answers Result<Ok>.
template <typename Record, typename Store>
Result<WriteOutcome<Record>> resolveWrite(std::optional<Record> current, Record incoming,
                                          std::optional<double> baseRevision, bool sameContent,
                                          Store&& store) {
    std::optional<VersionStamp> stamp;
    if (current) stamp = current->stamp;
    switch (decideWrite(stamp, incoming.stamp.modifiedAt, baseRevision, sameContent)) {
    case WriteDecision::apply: {
        incoming.stamp.revision = current ? current->stamp.revision + 1 : 1;
        auto stored = store(incoming);
        if (!stored) return Unexpected{std::move(stored).error()};
        return WriteOutcome<Record>{true, std::move(incoming)};
    }
    case WriteDecision::repeat: return WriteOutcome<Record>{true, std::move(*current)};
    case WriteDecision::keep: break;
    }
    return WriteOutcome<Record>{false, std::move(*current)};
}

} // namespace wt::service
