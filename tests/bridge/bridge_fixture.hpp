#pragma once
// A BridgeSession over a real LocalStore in a fresh folder, with a pinned clock, and the calls made
// as the interface makes them: request text in, answer text out.

#include "base/clock.hpp"
#include "bridge/bridge_session.hpp"
#include "bridge/dispatcher.hpp"
#include "store/local_store.hpp"
#include "tests/support/temp_folder.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace wt::testing {

// The native services answer at once: a message is kept, a confirmation is OK, a save is saved.
class AnsweringServices final : public NativeServices {
  public:
    void message(std::string text) override { messages.push_back(std::move(text)); }
    boost::asio::awaitable<bool> confirm(std::string) override { co_return true; }
    boost::asio::awaitable<Result<SaveOutcome>> saveTextFile(SaveFileRequest) override {
        co_return SaveOutcome::saved;
    }
    std::vector<std::string> messages;
};

struct RecordedPush {
    std::string event;
    Json payload;
};

class RecordingPushes final : public PushSink {
  public:
    void push(std::string_view event, const Json& payload) override {
        pushes.push_back({std::string(event), payload});
    }
    std::vector<RecordedPush> pushes;
};

class BridgeFixture : public ::testing::Test {
  protected:
    BridgeFixture();

    // The answer's `result`, or its `error` as {"error": {...}}.
    Json call(std::string_view method, const Json& params = Json::object());
    // Where the user's data folder keeps it, with the folder as XDG_DATA_HOME.
    std::filesystem::path storeFile() const { return m_folder.path() / "wagetick" / "wagetick.db"; }
    std::string raw(std::string_view key) const { return m_store->getRaw(key).value_or("(absent)"); }
    // The pushes of `event` since the last call of takePushes.
    std::vector<Json> takePushes(std::string_view event);
    // Makes every write of `key` fail with `message`, through the database itself.
    void refuseWritesOf(std::string_view key, std::string_view message);

    TempFolder m_folder;
    PinnedClock m_clock;
    AnsweringServices m_services;
    RecordingPushes m_pushes;
    Dispatcher m_dispatcher;
    LocalStore* m_store = nullptr; // owned by the session
    std::unique_ptr<BridgeSession> m_session;
};

} // namespace wt::testing
