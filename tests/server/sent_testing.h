#pragma once

#include <cstdio>
#include <string>

namespace testing_support {

// Ratings of every value, as a participant's page sends them.
inline const std::string SentRatings = "123451234512345123451234512345123451234512345123";

// The key the page makes for testing n, as a UUID.
inline std::string KeyOf(int n) {
  char key[37];
  std::snprintf(key, sizeof key, "00000000-0000-4000-8000-%012d", n);
  return key;
}

}  // namespace testing_support
