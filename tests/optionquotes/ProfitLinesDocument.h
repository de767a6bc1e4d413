#pragma once
// "ProfitLines.dat" documents written object by object, as the graph
// properties dialog would write them, for the readers' tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "core/ObjectFilers.h"
#include "tests/support/TestSupport.h"

namespace mivo::test {

inline TObjectFilerObject& AddFilerObject(TObjectFiler& filer, const std::string& name) {
  auto o = std::make_unique<TObjectFilerObject>(name);
  TObjectFilerObject& ref = *o;
  filer.Objects().Add(std::move(o));
  return ref;
}

// A document of that file type, version 1.0, filled by Fill.
inline void WriteProfitLinesDocument(const std::filesystem::path& file, const std::function<void(TObjectFiler&)>& fill,
                                     const std::string& type = "ProfitLinesFile") {
  TObjectFiler filer;
  filer.SetFileType(type);
  filer.SetVersion(1.0);
  fill(filer);
  filer.SaveToFile(file.string());
}

// A temporary "ProfitLines.dat".
class ProfitLinesFileFixture : public ::testing::Test {
protected:
  TempDir dir;
  std::filesystem::path file = dir / "ProfitLines.dat";
  void Write(const std::function<void(TObjectFiler&)>& fill, const std::string& type = "ProfitLinesFile") {
    WriteProfitLinesDocument(file, fill, type);
  }
  static TObjectFilerObject& Add(TObjectFiler& filer, const std::string& name) { return AddFilerObject(filer, name); }
};

}  // namespace mivo::test
