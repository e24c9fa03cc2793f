#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "server/store.h"

namespace server {

// Testings that participants send at once, stored together: while one batch is
// being committed the next ones queue, and the first of them to find the store
// free stores all that wait in one transaction, so that a crowd takes one sync to
// disk where it would take one each. Each sender returns once its own testing is
// committed, in the order the testings came.
class TestingQueue {
 public:
  explicit TestingQueue(Store& store) : store_(store) {}

  // Throws what the store threw for the batch, and then the testing is not stored.
  SubmissionOutcome Submit(const std::string& token, const NewTesting& testing);

 private:
  struct Waiting {
    LinkedTesting testing;
    std::optional<SubmissionOutcome> outcome;
    std::exception_ptr failure;
    bool done = false;
    // Told when its batch is committed, or when it is the first waiting and the
    // store is free; only those wake, not the whole crowd.
    std::condition_variable woken;
  };

  // The batch's testings into the store, their outcomes or its failure into each.
  void StoreBatch(const std::vector<Waiting*>& batch);

  // The most testings of one transaction, so that no sender waits on a batch without end.
  static constexpr std::size_t BatchLimit = 512;

  Store& store_;
  std::mutex mutex_;
  std::vector<Waiting*> waiting_;
  bool storing_ = false;
};

}  // namespace server
