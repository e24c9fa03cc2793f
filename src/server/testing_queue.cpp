/*
 * Lets the sending threads do the storing themselves, with no worker thread. The sender at the
 * front of the queue takes a batch that includes its own testing, stores it with the mutex
 * released, then hands each sender its outcome or the shared exception. The storing flag keeps
 * batches from overlapping.
 */
#include "server/testing_queue.h"

#include <algorithm>

namespace server {

SubmissionOutcome TestingQueue::Submit(const std::string& token, const NewTesting& testing) {
  // This entry lives on the sender's stack while the queue holds a pointer to it, so Submit may
  // return only after the entry has left the queue and is done.
  Waiting mine{{&token, &testing}, std::nullopt, nullptr, false, {}};
  std::unique_lock lock(mutex_);
  waiting_.push_back(&mine);
  mine.woken.wait(lock, [&] { return mine.done || (!storing_ && waiting_.front() == &mine); });
  if (!mine.done) {
    storing_ = true;
    const auto taken = std::min(waiting_.size(), BatchLimit);
    const std::vector<Waiting*> batch(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(taken));
    waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(taken));
    lock.unlock();
    StoreBatch(batch);
    lock.lock();
    // Woken while the lock is held, so that none returns and leaves before it is told.
    for (Waiting* waiting : batch) {
      waiting->done = true;
      waiting->woken.notify_one();
    }
    storing_ = false;
    if (!waiting_.empty()) waiting_.front()->woken.notify_one();
  }
  if (mine.failure) std::rethrow_exception(mine.failure);
  return *mine.outcome;
}

void TestingQueue::StoreBatch(const std::vector<Waiting*>& batch) {
  std::vector<LinkedTesting> testings;
  for (const Waiting* waiting : batch) testings.push_back(waiting->testing);
  try {
    const auto outcomes = store_.StoreTestings(testings);
    for (std::size_t i = 0; i < batch.size(); ++i) batch[i]->outcome = outcomes[i];
  } catch (...) {
    const auto failure = std::current_exception();
    for (Waiting* waiting : batch) waiting->failure = failure;
  }
}

}  // namespace server
