// A thread that does one piece of work for the window and whose owner then
// reads what it left behind (caches, results, the index file's state).
// QThread::wait() orders the work before the owner's next step, but through
// Qt's own futex-based wait condition, which ThreadSanitizer cannot see; the
// end of the work is therefore also published through an atomic flag that
// Join() acquires, so the ordering is in the C++ memory model itself and the
// sanitizer checks our code rather than guessing at Qt's.
#pragma once

#include <QThread>

#include <atomic>

namespace kniga {

// No signals of its own, so no meta-object: the subclasses declare theirs.
class TWorkerThread : public QThread {
 public:
  using QThread::QThread;

  // Blocks until the work has ended (at once if it never started); what the
  // work wrote is visible to the caller afterwards.
  void Join();

 protected:
  virtual void Work() = 0;

 private:
  void run() final;

  std::atomic<bool> ended_{false};
};

}  // namespace kniga
