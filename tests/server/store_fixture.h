#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "server/store.h"
#include "server/store_backends.h"

namespace testing_support {

// A test of the store, run against each backend; a backend that this machine
// cannot offer skips it with the reason.
template <typename Backend>
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string reason;
    if (!backend_.Available(reason)) GTEST_SKIP() << Backend::Name << ": " << reason;
    store_ = backend_.Open();
  }

  server::Store& Store() { return *store_; }
  // The same database opened again, as a server started anew opens it.
  std::unique_ptr<server::Store> Reopen() { return backend_.Open(); }

  std::int64_t NewStudy(const std::string& name = "study") {
    return store_->CreateStudy({name, "en", {"pictures", "texts"}, std::nullopt, std::nullopt, std::nullopt});
  }
  std::string NewLink(std::int64_t study, server::LinkKind kind) {
    const std::string token = "link" + std::to_string(++links_);
    EXPECT_TRUE(store_->AddLink(study, kind, token));
    return token;
  }

  Backend backend_;
  std::unique_ptr<server::Store> store_;
  int links_ = 0;
};

// Every backend of the store, for TYPED_TEST_SUITE.
using StoreBackends = ::testing::Types<SqliteBackend, PostgresBackend>;

inline server::NewTesting Testing(const std::string& key, const std::string& participant = "P1") {
  return {key, participant, std::string(48, '3'), std::nullopt, "test"};
}

}  // namespace testing_support
