// Every input of the fuzz corpora (the seeds and the inputs that once
// crashed a reader) run through the readers again, under AddressSanitizer.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "tests/fuzz/FuzzTarget.h"
#include "tests/support/TestSupport.h"

int FuzzDbf(const std::uint8_t* data, std::size_t size);
int FuzzZip(const std::uint8_t* data, std::size_t size);
int FuzzReg(const std::uint8_t* data, std::size_t size);
int FuzzExpr(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;
using TTarget = int (*)(const std::uint8_t*, std::size_t);

void Replay(const std::string& name, TTarget target) {
  const fs::path corpus = mivo::test::SourceDir() / "tests" / "fuzz" / "corpus" / name;
  ASSERT_TRUE(fs::is_directory(corpus)) << corpus;
  int inputs = 0;
  for (const auto& entry : fs::directory_iterator(corpus)) {
    if (!entry.is_regular_file()) continue;
    SCOPED_TRACE(entry.path().filename().string());
    const std::string bytes = mivo::test::ReadFileBytes(entry.path());
    EXPECT_EQ(target(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
    ++inputs;
  }
  EXPECT_GT(inputs, 0);
}

TEST(FuzzCorpus, Dbf) { Replay("dbf", FuzzDbf); }
TEST(FuzzCorpus, Zip) { Replay("zip", FuzzZip); }
TEST(FuzzCorpus, Reg) { Replay("reg", FuzzReg); }
TEST(FuzzCorpus, Expr) { Replay("expr", FuzzExpr); }

}  // namespace
