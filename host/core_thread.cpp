/*
 * Owns one io_context run by a named thread. The work guard keeps run() from returning while idle,
 * until the destructor releases it and stops the context.
 */
#include "host/core_thread.hpp"

#include <pthread.h>

namespace wt {

CoreThread::CoreThread()
    : m_work(boost::asio::make_work_guard(m_context)), m_thread([this] {
          pthread_setname_np(pthread_self(), "wagetick-core");
          m_context.run();
      }) {}

CoreThread::~CoreThread() {
    m_work.reset();
    m_context.stop();
    m_thread.join();
}

} // namespace wt
