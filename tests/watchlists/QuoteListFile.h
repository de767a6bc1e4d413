#pragma once
// Writes a quote-list document as the program stores one: per group a header
// item (its name, group -n) and then its symbols on "ASX" (group n).
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/ObjectFilers.h"

namespace mivo::test {

using TQuoteListGroups = std::vector<std::pair<std::string, std::vector<std::string>>>;

inline void WriteQuoteListFile(const std::string& file, const TQuoteListGroups& groups) {
  TObjectFiler f;
  f.SetFileType("Quote List");
  f.SetVersion(1.0);
  TObjectFilerObject* list = f.GetObject("WatchList")->GetObject("ItemList");
  auto item = [&](const std::string& symbol, int group) {
    auto i = std::make_unique<TObjectFilerObject>("Item");
    i->WriteString("Exchange", group < 0 ? "" : "ASX");
    i->WriteString("Symbol", symbol);
    i->WriteInteger("Occurrence", 1);
    i->WriteInteger("Group", group);
    list->Objects().Add(std::move(i));
  };
  int n = 0;
  for (const auto& [name, symbols] : groups) {
    ++n;
    item(name, -n);
    for (const std::string& s : symbols) item(s, n);
  }
  f.SaveToFile(file);
}

}  // namespace mivo::test
