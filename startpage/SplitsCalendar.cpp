#include "startpage/SplitsCalendar.h"

#include <algorithm>
#include <fstream>
#include <map>

#include "base/Formatting.h"

namespace mivo {

namespace {

std::string DayText(TDateTime Day) { return Day == 0 ? std::string() : FormatDateTime("dd mmm yy", Day); }

}  // namespace

TStockSpiltsData& TStockSpiltsData::Instance() {
  static TStockSpiltsData data;
  return data;
}

void TStockSpiltsData::StoreMonth(const TStockSplitsDataArray& Records) {
  if (Records.empty()) return;
  int year = 0, month = 0, day = 0;
  DecodeDate(Records.front().ExtraDate, year, month, day);
  auto at = std::find_if(months_.begin(), months_.end(),
                         [&](const TMonth& m) { return m.Year == year && m.Month == month; });
  if (at == months_.end()) months_.push_back({year, month, Records});
  else at->Records = Records;
  const std::vector<ISplitCalendarView*> frames = frames_;
  for (ISplitCalendarView* f : frames) {
    try {
      f->RefreshSplits();
    } catch (const std::exception&) {
      // One frame's trouble does not stop the others.
    }
  }
}

bool TStockSpiltsData::HasMonth(int Month, int Year) const {
  return std::any_of(months_.begin(), months_.end(), [&](const TMonth& m) { return m.Year == Year && m.Month == Month; });
}

std::vector<TStockSplitRow> TStockSpiltsData::Rows(int Month, int Year) const {
  std::vector<TStockSplitRow> rows;
  for (const TMonth& m : months_) {
    if (m.Year != Year || m.Month != Month) continue;
    for (std::size_t i = 0; i < m.Records.size(); ++i) {
      const TStockSplitsDataRecord& r = m.Records[i];
      if (r.Payable == 0 || r.ExDate == 0) continue;
      TStockSplitRow row;
      row.ID = static_cast<std::int32_t>(i + 1);
      row.Adjusted = r.Adjusted;
      row.Announced = DayText(r.Announced);
      row.Code = r.Code;
      row.Country = r.Country;
      row.ExDate = DayText(r.ExDate);
      row.Option = r.Option == 1 ? "Y" : "";
      row.Payable = DayText(r.Payable);
      row.Ratio = std::to_string(r.Ratio1) + " - " + std::to_string(r.Ratio2);
      row.Symbol = r.Symbol;
      rows.push_back(std::move(row));
    }
  }
  return rows;
}

void TStockSpiltsData::RegisterFrame(ISplitCalendarView* Frame) {
  if (std::find(frames_.begin(), frames_.end(), Frame) == frames_.end()) frames_.push_back(Frame);
}

void TStockSpiltsData::UnregisterFrame(ISplitCalendarView* Frame) {
  frames_.erase(std::remove(frames_.begin(), frames_.end(), Frame), frames_.end());
}

std::string EmbeddedHelpText(const std::string& Folder, const std::string& Topic) {
  static std::map<std::string, std::vector<std::pair<std::string, std::string>>> read;
  auto it = read.find(Folder);
  if (it == read.end()) {
    std::vector<std::pair<std::string, std::string>> texts;
    try {
      std::ifstream in(Folder + "embeddedhelp.txt", std::ios::binary);
      std::string line;
      while (in && std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        texts.emplace_back(line.substr(0, eq), line.substr(eq + 1));
      }
    } catch (const std::exception&) {
      // What was read so far is kept.
    }
    it = read.emplace(Folder, std::move(texts)).first;
  }
  for (const auto& [name, text] : it->second)
    if (SameText(name, Topic)) return text;
  return {};
}

}  // namespace mivo
