#pragma once
// Reads the scan service's reply into a result: the scan's kind and order,
// its dates, the rows (by security, or one per element), their strategies,
// the columns and the series to add and remove. The reader is fed the parts
// of the reply as the web-service walk meets them, into a result of its own;
// the caller hands that over on the main thread.
#include <functional>
#include <map>
#include <string>

#include "scanner/ScannerResults.h"

namespace mivo {

// "yes", "no", "on", "off", "true", "false" in any letter case, or an
// integer (non-zero true); false when the text is none of these.
bool ParseReplyBoolean(const std::string& Text, bool& Value);

class TServerScanReplyReader {
public:
  using TAttributes = std::map<std::string, std::string>;
  // A count below 0: the reply's columns with a sequence of 0 or more.
  explicit TServerScanReplyReader(int CriteriaCount) : CriteriaCount_(CriteriaCount) {}

  void StartElement(const std::string& Name, const TAttributes& Attributes);
  void Content(const std::string& Element, const std::string& Text);
  void EndElement(const std::string& Name);

  // Moves the rows, columns, series and dates into the target (its rows
  // appended, the description of each new row asked of the describer), then
  // sorts the target's rows unless the reply said they are ordered.
  void ApplyTo(TScanerResult& Target, const std::function<std::string(const TSymbolRec&)>& Describe);

  TScanerResult Staged;
  int ScanType = 1;
  bool Ordered = false;

private:
  TScannerResultItem* RowFor(const TAttributes& Attributes, bool Weekly, bool Lookup);
  void FinishSeries(bool Remove);

  int CriteriaCount_;
  int Seq_ = -1;
  std::string DetailInstrument_;
  TScannerResultItem* Row_ = nullptr;
  std::string RowText_;
  int RowSeq_ = -1;
  std::string SeriesName_, SeriesParams_;
};

// Sorts by result type (Setup, Watch, none) and then by symbol, letter case ignored.
void SortScanRows(TScanerResult& Result);

}  // namespace mivo
