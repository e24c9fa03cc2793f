#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "tools/log/sha256.h"
#include "tools/log/sha256_hardware.h"

namespace {

using Rounds = tools::Sha256::Rounds;

std::string Digest(const std::string& message, Rounds rounds = Rounds::Portable) {
  tools::Sha256 hash(rounds);
  hash.Update(std::span(reinterpret_cast<const std::uint8_t*>(message.data()), message.size()));
  return hash.HexDigest();
}

// The portable rounds everywhere, the processor's where it has them.
std::vector<Rounds> RoundsHere() {
  if (tools::HardwareSha256Available()) return {Rounds::Portable, Rounds::Processor};
  return {Rounds::Portable};
}

// The examples of FIPS 180-4 and the NIST test vectors, with lengths around the
// padding's edges (55, 56 and 64 bytes).
TEST(Sha256, GivesTheStandardsDigests) {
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
  for (const Rounds rounds : RoundsHere())
    for (const auto& c : cases)
      EXPECT_EQ(Digest(c.message, rounds), c.digest) << c.message.size() << " bytes, rounds " << static_cast<int>(rounds);
}

// Pieces of every size around a block's, so that a block is begun in one piece
// and ended in another, or a piece falls within one block.
TEST(Sha256, FedInPiecesOfAnySizeGivesTheDigestOfTheWhole) {
  std::string message;
  for (int i = 0; i < 5000; ++i) message += static_cast<char>('a' + i * 7 % 26);
  const char* whole = "40fc20d658050aadcc044194e402dcd5522c5cc04c65eb52e5cc79a9f1b76ee4";
  for (const Rounds rounds : RoundsHere()) {
    tools::Sha256 hash(rounds);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(message.data());
    std::size_t at = 0;
    for (std::size_t piece = 0; at < message.size(); piece = (piece + 1) % 130) {
      const std::size_t n = std::min(piece, message.size() - at);
      hash.Update(std::span(bytes + at, n));
      at += n;
    }
    EXPECT_EQ(hash.HexDigest(), whole) << "rounds " << static_cast<int>(rounds);
    EXPECT_EQ(Digest(message, rounds), whole) << "rounds " << static_cast<int>(rounds);
  }
}

TEST(Sha256, OfAFileInPiecesIsOfItsWholeContent) {
  testing_support::TempFolder folder;
  const std::string content(200000, 'x');
  folder.Write("file", content);
  EXPECT_EQ(tools::FileSha256(folder.Path() / "file"), Digest(content));
  EXPECT_FALSE(tools::FileSha256(folder.Path() / "missing"));
}

TEST(Sha256, OfNothingButARegularFile) {
  alarm(10);  // a FIFO waited on, or a device read for ever, fails the test instead of blocking it
  testing_support::TempFolder folder;
  folder.Write("file", "x");
  std::filesystem::create_symlink("file", folder.Path() / "link");
  ASSERT_EQ(::mkfifo((folder.Path() / "fifo").c_str(), 0600), 0);
  std::filesystem::create_directory(folder.Path() / "folder");
  for (const char* entry : {"link", "fifo", "folder"}) EXPECT_FALSE(tools::FileSha256(folder.Path() / entry)) << entry;
  EXPECT_FALSE(tools::FileSha256("/dev/zero"));
  alarm(0);
}

}  // namespace
