#include "server/testing_queue.h"

#include <algorithm>

namespace server {

SubmissionOutcome TestingQueue::Submit(const std::string& token, const NewTesting& testing) {
  Waiting mine{{&token, &testing}, std::nullopt, nullptr, false};
  std::unique_lock lock(mutex_);
  waiting_.push_back(&mine);
  while (!mine.done) {
    if (storing_) {
      committed_.wait(lock);
      continue;
    }
    storing_ = true;
    const auto taken = std::min(waiting_.size(), BatchLimit);
    const std::vector<Waiting*> batch(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(taken));
    waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(taken));
    lock.unlock();
    StoreBatch(batch);
    lock.lock();
    for (Waiting* waiting : batch) waiting->done = true;
    storing_ = false;
    committed_.notify_all();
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
