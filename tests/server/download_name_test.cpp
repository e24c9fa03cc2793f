/*
 * Compares the download header built from a study's name and a file name with the exact text
 * expected, the name standing once in plain letters and once percent-encoded.
 */
#include "server/download_name.h"

#include <gtest/gtest.h>

namespace {

TEST(DownloadName, NamesTheFileByTheStudyInPlainLettersAndInUtf8) {
  // In the plain name a run of other characters becomes one hyphen and none stays at the ends, so
  // "Pilot 2 (spring)" gives Pilot-2-spring. Where no letter or digit is left, as for "../..", it
  // is "study".
  const struct {
    std::string study, disposition;
  } cases[] = {
      {"Pilot", R"(attachment; filename="Pilot-VIZORA.DAT"; filename*=UTF-8''Pilot-VIZORA.DAT)"},
      {"Pilot 2 (spring)",
       R"(attachment; filename="Pilot-2-spring-VIZORA.DAT"; filename*=UTF-8''Pilot%202%20%28spring%29-VIZORA.DAT)"},
      {"Пилот",
       R"(attachment; filename="study-VIZORA.DAT"; filename*=UTF-8''%D0%9F%D0%B8%D0%BB%D0%BE%D1%82-VIZORA.DAT)"},
      {"\"; filename=x.exe",
       R"(attachment; filename="filename-x.exe-VIZORA.DAT"; filename*=UTF-8''%22%3B%20filename%3Dx.exe-VIZORA.DAT)"},
      {"../..", R"(attachment; filename="study-VIZORA.DAT"; filename*=UTF-8''..%2F..-VIZORA.DAT)"},
  };
  for (const auto& c : cases) EXPECT_EQ(server::DownloadDisposition(c.study, "VIZORA.DAT"), c.disposition) << c.study;
}

}  // namespace
