#pragma once
// Corporate events (results, meetings, dividends, ...) from the fundamentals
// database in a grid, with a link to an online page where an event has one.
// The hosts choose which event types show and ask for the chosen row's symbol.
#include <QWidget>

#include <string>
#include <utility>
#include <vector>

#include "fundamentals/FundamentalEvents.h"
#include "fundamentals/MemoryData.h"

class QTableView;

namespace mivo {

class TFundamentalData;
class TMemoryDataModel;

class TFundamentalEventsCalendar : public QWidget {
  Q_OBJECT
public:
  static constexpr int kUrlColumn = 8;
  using TEventTypes = TFundamentalEventTypes;

  explicit TFundamentalEventsCalendar(QWidget* Parent = nullptr);

  // Not owned; without one nothing loads.
  void SetFundamentalData(const TFundamentalData* Data) { data_ = Data; }
  // The events from a day (-1 any) of an issuer (-1 any); the type list,
  // when given, gets each named type once.
  void LoadEvents(int StartDate, int Issuer, TEventTypes* Types = nullptr);
  // Only the listed types show; an empty list shows nothing.
  void FilterEventTypes(const std::vector<int>& Types);
  int GetSelectedExchangeId() const;
  std::string GetSelectedSymbol() const;

  QTableView* Grid() const { return grdRawDataView_; }
  const TMemoryData& Events() const { return mdEvents_; }
  // The filter as its conditions would read ("EventType = 3 OR EventType = 5").
  const std::string& FilterText() const { return filterText_; }
  // Whether a click opens the link: http and https only, so that a stored
  // link naming a local program or file is never run.
  static bool OpensLink(const std::string& Url);

private:
  void CellClicked(int Row, int Column);
  int FocusedRow() const;

  const TFundamentalData* data_ = nullptr;
  TMemoryData mdEvents_;
  TMemoryDataModel* model_;
  QTableView* grdRawDataView_;
  std::string filterText_;
};

}  // namespace mivo
