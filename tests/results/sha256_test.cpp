#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>

#include "results/sha256.h"
#include "results/sha256_hardware.h"
#include "support/temp_folder.h"

namespace results {

// The rounds by name in the tests' names and messages.
void PrintTo(Sha256::Rounds rounds, std::ostream* out) {
  *out << (rounds == Sha256::Rounds::Portable ? "Portable" : "Processor");
}

}  // namespace results

namespace {

using Rounds = results::Sha256::Rounds;

std::string Digest(const std::string& message, Rounds rounds = Rounds::Portable) {
  results::Sha256 hash(rounds);
  hash.Update(std::span(reinterpret_cast<const std::uint8_t*>(message.data()), message.size()));
  return hash.HexDigest();
}

// Each test runs with the portable rounds and with the processor's, which
// reports itself skipped where the processor lacks the SHA instructions.
class Sha256Rounds : public testing::TestWithParam<Rounds> {
 protected:
  void SetUp() override {
    if (GetParam() == Rounds::Processor && !results::HardwareSha256Available())
      GTEST_SKIP() << "this processor has no SHA instructions";
  }
};

INSTANTIATE_TEST_SUITE_P(Rounds, Sha256Rounds, testing::Values(Rounds::Portable, Rounds::Processor),
                         testing::PrintToStringParamName());

// The examples of FIPS 180-4 and the NIST test vectors, with lengths around the
// padding's edges (55, 56 and 64 bytes).
TEST_P(Sha256Rounds, GivesTheStandardsDigests) {
  const struct {
    std::string message;
    const char* digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
      {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& c : cases) EXPECT_EQ(Digest(c.message, GetParam()), c.digest) << c.message.size() << " bytes";
}

// Pieces of every size around a block's, so that a block is begun in one piece
// and ended in another, or a piece falls within one block.
TEST_P(Sha256Rounds, FedInPiecesOfAnySizeGivesTheDigestOfTheWhole) {
  std::string message;
  for (int i = 0; i < 5000; ++i) message += static_cast<char>('a' + i * 7 % 26);
  const char* whole = "40fc20d658050aadcc044194e402dcd5522c5cc04c65eb52e5cc79a9f1b76ee4";
  results::Sha256 hash(GetParam());
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(message.data());
  std::size_t at = 0;
  for (std::size_t piece = 0; at < message.size(); piece = (piece + 1) % 130) {
    const std::size_t n = std::min(piece, message.size() - at);
    hash.Update(std::span(bytes + at, n));
    at += n;
  }
  EXPECT_EQ(hash.HexDigest(), whole);
  EXPECT_EQ(Digest(message, GetParam()), whole);
}

TEST(Sha256, OfAFileInPiecesIsOfItsWholeContent) {
  testing_support::TempFolder folder;
  const std::string content(200000, 'x');
  folder.Write("file", content);
  EXPECT_EQ(results::FileSha256(folder.Path() / "file"), Digest(content));
  EXPECT_FALSE(results::FileSha256(folder.Path() / "missing"));
}

TEST(Sha256, OfNothingButARegularFile) {
  alarm(10);  // a FIFO waited on, or a device read for ever, fails the test instead of blocking it
  testing_support::TempFolder folder;
  folder.Write("file", "x");
  std::filesystem::create_symlink("file", folder.Path() / "link");
  ASSERT_EQ(::mkfifo((folder.Path() / "fifo").c_str(), 0600), 0);
  std::filesystem::create_directory(folder.Path() / "folder");
  for (const char* entry : {"link", "fifo", "folder"})
    EXPECT_FALSE(results::FileSha256(folder.Path() / entry)) << entry;
  EXPECT_FALSE(results::FileSha256("/dev/zero"));
  alarm(0);
}

}  // namespace
