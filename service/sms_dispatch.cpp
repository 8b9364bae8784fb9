/*
 * Handles code requests on the network thread. A plain counter caps the requests under way.
 * Preparing and storing the code runs on the worker pool, the text is sent from the coroutine, and
 * a failed send removes the stored code again on the workers.
 */
#include "service/sms_dispatch.hpp"

#include "service/account_handlers.hpp"
#include "service/offload.hpp"

#include <cstdio>

namespace wt::service {

boost::asio::awaitable<ApiReply> SmsDispatch::handle(const ApiRequest& request) {
    if (m_inFlight >= m_maxInFlight) co_return errorReply({ApiCode::unavailable, "短信发送繁忙，请稍后重试"});
    ++m_inFlight;
    // The destructor decrements the counter when the coroutine ends through any co_return,
    // including the early error returns below.
    struct Slot {
        std::size_t& count;
        ~Slot() { --count; }
    } slot{m_inFlight};

    auto prepare = [this, &request] { return guarded([&] { return prepareCodeText(m_context, request); }); };
    auto pending = co_await offload(m_workers, prepare);
    if (!pending) co_return errorReply(pending.error());

    auto sent = co_await m_context.sms.send(pending->message);
    if (!sent) {
        std::fprintf(stderr, "wagetick-service: %s\n", sent.error().message.c_str());
        // A code that never left must not count against the user's limits.
        const auto codeId = pending->codeId;
        // Only the id is captured, so the removal does not depend on pending beyond this point.
        auto discard = [this, codeId] { return m_context.repository.removeCode(codeId); };
        auto removed = co_await offload(m_workers, discard);
        // If removal itself fails, that error is answered instead of SMS_FAILED.
        if (!removed) co_return errorReply(apiErrorOf(removed.error()));
        co_return errorReply({ApiCode::smsFailed, "短信发送失败，请稍后重试"});
    }
    Json data = Json::object();
    // debugCode appears only when the sender reports that it reveals codes.
    if (m_context.sms.revealsCode()) data["debugCode"] = pending->message.code;
    co_return okReply(std::move(data));
}

} // namespace wt::service
