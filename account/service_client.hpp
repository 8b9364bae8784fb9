#pragma once
// The only part of the program that talks to the account service. Every request carries the
// token read afresh from the store, ends within the time limit and comes back as one
// ServiceResult; an answer that arrives after the stored token changed is STALE_SESSION. Any
// number of requests may be under way at once. Core thread only; the client and its transport
// must outlive every request.

#include "account/service_result.hpp"
#include "account/service_transport.hpp"
#include "account/token_store.hpp"

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace wt {

inline constexpr std::chrono::milliseconds serviceTimeLimit{15000};

class ServiceClient {
  public:
    ServiceClient(boost::asio::any_io_executor executor, std::unique_ptr<ServiceTransport> transport,
                  TokenStore& tokens, std::chrono::milliseconds limit = serviceTimeLimit);

    TokenStore& tokens() { return m_tokens; }

    boost::asio::awaitable<ServiceResult> request(std::string method, std::string path,
                                                  std::optional<Json> body = std::nullopt);

    boost::asio::awaitable<ServiceResult> sendSms(std::string phone, std::string purpose = "login");
    boost::asio::awaitable<ServiceResult> loginSms(std::string phone, std::string code);
    boost::asio::awaitable<ServiceResult> me();
    boost::asio::awaitable<ServiceResult> revokeSessions();
    boost::asio::awaitable<ServiceResult> deleteAccount(std::string code);
    boost::asio::awaitable<ServiceResult> exportAccount();
    boost::asio::awaitable<ServiceResult> getSettings();
    // `baseRevision` null leaves it out.
    boost::asio::awaitable<ServiceResult> saveSettings(Json settings, Json baseRevision, double modifiedAt);
    boost::asio::awaitable<ServiceResult> getWorkLog(int year, int month);
    boost::asio::awaitable<ServiceResult> saveWorkLog(std::string date, Json minutes, Json billing,
                                                      Json baseRevision, double modifiedAt);
    boost::asio::awaitable<ServiceResult> getWishes();
    boost::asio::awaitable<ServiceResult> addWish(Json name, Json price, std::string clientId);
    boost::asio::awaitable<ServiceResult> updateWish(std::string id, Json patch);
    boost::asio::awaitable<ServiceResult> removeWish(std::string id);
    boost::asio::awaitable<ServiceResult> saveProfile(std::string nickname);
    boost::asio::awaitable<ServiceResult> uploadAvatar(std::string image);

  private:
    boost::asio::any_io_executor m_executor;
    std::unique_ptr<ServiceTransport> m_transport;
    TokenStore& m_tokens;
    std::chrono::milliseconds m_limit;
};

// What the service's answer of `status` with `body` means, read under a token that did not change.
// Clears the token on 401. Exposed for tests of the outcome table.
ServiceResult interpretAnswer(int status, const std::string& body, TokenStore& tokens);

} // namespace wt
