#pragma once
// The events calendar: the corporate events of every covered issuer on one
// day, filtered by type, asked of the data service when the day is due; an
// event's context menu opens the fundamental detail window for its company.
#include <QWidget>

#include <string>

#include "core/forms/SubjectForms.h"
#include "fundamentals/FundamentalDataClassUnit.h"

class QAction;
class QCalendarWidget;
class QListWidget;
class QMenu;

namespace mivo {

class TFundamentalEventsCalendar;

class TfrmFundamentalStreetEvents : public TSubjectForm {
  Q_OBJECT
public:
  static constexpr const char* kClassCaption = "Events Calendar";
  // The symbol the all-issuers requests are sent under.
  static constexpr const char* kRequestKey = "MSFT;NASD;1;Stock";
  static constexpr int kHelpContext = 20085;

  explicit TfrmFundamentalStreetEvents(QWidget* Owner = nullptr);
  ~TfrmFundamentalStreetEvents() override;

  std::string GetTabCaption() override { return kClassCaption; }
  // The caption the window was opened under, by which its opener finds it again.
  std::string GetWindowTitle() override { return openedCaption_.empty() ? kClassCaption : openedCaption_; }
  std::string GetDescription() override { return kClassCaption; }
  std::string GetGroupName() override { return "Fundamentals"; }

  // The update queue wrote data: the day may have new events, whoever they are of.
  void ChangeSymbol(const TSymbolRec& Symbol) override;

  void ReloadDay();
  // The day shown, a day number.
  std::int32_t Day() const;

  const TFundamentalData& Data() const { return Data_; }
  QCalendarWidget* Calendar() const { return Calendar_; }
  QListWidget* EventTypes() const { return clbEventTypes_; }
  TFundamentalEventsCalendar* Events() const { return EventsFrame_; }
  QMenu* EventMenu() const { return mnuFundamental_; }
  // The focused event's stock (exchange empty when the id is unknown).
  TSymbolRec SelectedEventSymbol() const;

protected:
  void FormClose() override;
  void changeEvent(QEvent* Event) override;

private:
  void LoadEvents();
  void CheckRequest();
  void PopupAt(const QPoint& Pos);

  TFundamentalData Data_;
  TSymbolRec menuSymbol_;
  std::string openedCaption_;
  bool attached_ = false;
  QListWidget* clbEventTypes_;
  QCalendarWidget* Calendar_;
  TFundamentalEventsCalendar* EventsFrame_;
  QMenu* mnuFundamental_;
};

// The window class "Events Calendar" the frame's command opens.
void RegisterFundamentalStreetEvents();

}  // namespace mivo
