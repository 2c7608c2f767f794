#include "platform/WorkerThread.h"

namespace kniga {

void TWorkerThread::run() {
  Work();
  ended_.store(true, std::memory_order_release);
}

void TWorkerThread::Join() {
  wait();
  // A thread that never ran leaves the flag false; nothing to order then.
  (void)ended_.load(std::memory_order_acquire);
}

}  // namespace kniga
