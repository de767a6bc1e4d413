// Truncated and damaged screen files load without harm (this test runs under
// AddressSanitizer): every tab that cannot be read is built from the template.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/ObjectFilers.h"
#include "tests/research/InterAnalysisFixture.h"

namespace mivo::test {
namespace {

using ScreenFilesDamageTest = InterAnalysisFixture;

std::string ReadAll(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

template <class Screen>
void LoadDamaged(const fs::path& folder, Screen* w, const std::string& file, const std::string& firstSymbol,
                 FileDialogRecorder& files) {
  const std::string bytes = ReadAll(file);
  ASSERT_GT(bytes.size(), 100u);
  std::vector<std::string> damaged;
  for (std::size_t cut : {std::size_t{0}, std::size_t{7}, std::size_t{20}, bytes.size() / 3, bytes.size() / 2,
                          bytes.size() - 1})
    damaged.push_back(bytes.substr(0, cut));
  for (std::size_t at : {std::size_t{30}, bytes.size() / 4, bytes.size() / 2}) {
    std::string b = bytes;
    for (std::size_t i = at; i < std::min(b.size(), at + 16); ++i) b[i] = static_cast<char>(0xFF);
    damaged.push_back(b);
  }
  int n = 0;
  for (const std::string& b : damaged) {
    const std::string name = (folder / ("damaged" + std::to_string(n++) + ".bin")).string();
    WriteFileBytes(name, b);
    files.Answer({name});
    w->mitmLoadScreen->trigger();
    // Whatever was lost, the tab shows its charts.
    EXPECT_EQ(w->Frame(0)->Symbol().Symbol, firstSymbol) << n;
    EXPECT_FALSE(w->Caption().empty());
  }
}

TEST_F(ScreenFilesDamageTest, DamagedScreensLoadTabsFromTheTemplate) {
  FileDialogRecorder files;
  DialogRecorder dialogs;
  TfrmInterMarket* market = OpenMarket();
  ASSERT_NE(market, nullptr);
  market->Modified = true;
  const std::string ims = File("whole.ims");
  files.Answer({ims});
  market->SaveClick();
  LoadDamaged(dir.Path(), market, ims, "SPX", files);

  TfrmInterEconomy* economy = OpenEconomy();
  ASSERT_NE(economy, nullptr);
  economy->Modified = true;
  const std::string ies = File("whole.ies");
  files.Answer({ies});
  economy->SaveClick();
  LoadDamaged(dir.Path(), economy, ies, "SPX", files);
}

}  // namespace
}  // namespace mivo::test
