/*
 * Runs Asio handlers on the calling thread, restarting a context that has run out of work before
 * using it. pollNetwork() serves HTTP first, then the sockets.
 */
#include "platform/net/io_loop.h"

#include <chrono>

#include "platform/net/asio_impl.h"
#include "platform/net/http.h"

namespace tw {

IoLoop::IoLoop() : impl_(std::make_unique<Impl>()) {}
IoLoop::~IoLoop() = default;

IoLoop& IoLoop::shared() {
  static IoLoop loop;
  return loop;
}

std::size_t IoLoop::poll() {
  auto& io = impl_->io;
  if (io.stopped()) io.restart();  // a loop that ran out of work stays stopped otherwise
  return io.poll();
}

std::size_t IoLoop::wait(int maxWaitMs) {
  auto& io = impl_->io;
  if (io.stopped()) io.restart();
  std::size_t n = io.run_one_for(std::chrono::milliseconds(maxWaitMs));
  // run_one_for may have used up the last work, and poll() on a stopped context runs nothing.
  if (io.stopped()) io.restart();
  return n + io.poll();
}

void pollNetwork() {
  HttpClient::instance().poll();
  IoLoop::shared().poll();
}

}  // namespace tw
