#pragma once
// A temporary program folder for the scanner's documents, a recording
// catalogue for each kind the scanner refreshes, and message boxes answered
// and recorded.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Dialogs.h"
#include "core/ObjectFilers.h"
#include "database/MainDataModule.h"
#include "database/MainDatabaseUnit.h"
#include "scanner/ScannerItems.h"
#include "tests/scanner/TestCriterion.h"
#include "tests/support/TestSupport.h"

namespace mivo::test {

class RecordingCatalogue : public TUserFileList {
public:
  explicit RecordingCatalogue(int* loads) : loads_(loads) {}
  std::string GetExtension() const override { return ".X"; }
  std::int32_t FileKind() const override { return 0; }
  void Load() override { ++*loads_; }

private:
  int* loads_;
};

class ScannerFileFixture : public ::testing::Test {
protected:
  static constexpr int kCatalogues[] = {0, 3, 4, 6};

  void SetUp() override {
    SetMainProgramFolder(dir.Path());
    TMainDatabase::FreeSingletons();
    for (int kind : kCatalogues)
      RegisterUserFileList(kind, [this, kind] { return std::make_unique<RecordingCatalogue>(&loads[kind]); });
    previousDialog = SetDialogHandler([this](const TDialogRequest& r) {
      messages.push_back(r.text);
      return TDialogAnswer{};
    });
  }
  void TearDown() override {
    for (int kind : kCatalogues) RegisterUserFileList(kind, nullptr);
    TMainDatabase::FreeSingletons();
    SetDialogHandler(previousDialog);
    SetMainProgramFolder({});
  }

  // The names of an object's properties, in order.
  static std::vector<std::string> Keys(const TObjectFilerObject& o) {
    std::vector<std::string> keys;
    for (int i = 0; i < o.Properties().Count(); ++i) keys.push_back(o.Properties().GetItem(i)->Name());
    return keys;
  }
  static std::unique_ptr<TObjectFiler> Read(const std::string& path) {
    auto filer = std::make_unique<TObjectFiler>();
    filer->LoadFromFile(path);
    return filer;
  }
  // Loads made of each catalogue since the first (a catalogue loads once when made).
  int Refreshes(int kind) const { return loads[kind] > 0 ? loads[kind] - 1 : 0; }

  TempDir dir;
  int loads[8] = {};
  std::vector<std::string> messages;
  TDialogHandler previousDialog;
};

// The test kind under a category and name of the process-wide registry.
inline void RegisterTestKind(const std::string& group, const std::string& name) {
  ScannerRegistry().RegisterItem(group, name, CreateScannerItem<TTestCriterion>(group, name));
}

}  // namespace mivo::test
