#pragma once
// The tabbed panel under a chart that lists the events the chart marks:
// company announcements and the user's orders and fills of the security.
#include <QAbstractTableModel>
#include <QFrame>
#include <QMenu>
#include <QStringList>
#include <QTabWidget>
#include <QTableView>

#include <functional>
#include <memory>
#include <string>

#include "chart/ChartInformation.h"
#include "chart/SignificantEventClasses.h"
#include "core/ObserverSubjectInterfaces.h"

namespace mivo {

// A grid's rows over one event list; only visible items give values.
class TCompanyEventItemDataSource : public QAbstractTableModel {
public:
  explicit TCompanyEventItemDataSource(TEventItemList& List) : List_(List) {}
  int rowCount(const QModelIndex& Parent = {}) const override { return Parent.isValid() ? 0 : List_.Count(); }
  int columnCount(const QModelIndex& Parent = {}) const override { return Parent.isValid() ? 0 : 5; }
  QVariant data(const QModelIndex& Index, int Role) const override;
  QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;
  // The value of one field of a row as the grid shows it (fields 0..7).
  QVariant FieldValue(int Row, int Field) const;
  static int FieldOfColumn(int Column);
  // The cell under the mouse: an announcement with an address shows as a link.
  void SetHotCell(int Row, int Column);
  bool IsLinkCell(int Row, int Column) const;
  int HotRow() const { return HotRow_; }
  void DataChanged() {
    beginResetModel();
    endResetModel();
  }

private:
  TEventItemList& List_;
  int HotRow_ = -1, HotColumn_ = -1;
};

class TTradingEventItemDataSource : public QAbstractTableModel {
public:
  explicit TTradingEventItemDataSource(TEventItemList& List) : List_(List) {}
  int rowCount(const QModelIndex& Parent = {}) const override { return Parent.isValid() ? 0 : List_.Count(); }
  int columnCount(const QModelIndex& Parent = {}) const override { return Parent.isValid() ? 0 : 7; }
  QVariant data(const QModelIndex& Index, int Role) const override;
  QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;
  QVariant FieldValue(int Row, int Field) const;
  void DataChanged() {
    beginResetModel();
    endResetModel();
  }

private:
  TEventItemList& List_;
};

class TInformationFrame : public QFrame, public IObserver, public IChartInformationFrame {
  Q_OBJECT
public:
  explicit TInformationFrame(QWidget* Parent = nullptr);
  ~TInformationFrame() override;
  void Update(std::int32_t, const std::string&) override {}

  void SetSymbol(const std::string& Symbol, const std::string& Exchange, int Occurrence);
  void ShowPage(const std::string& Caption, bool Visible);
  void SetPageVisible(const std::string& Caption, bool Visible);
  void HidePage(const std::string& Caption);
  void SelectAnnouncements(const std::string& Text, TDateTime Date);
  void SelectTrades(const std::string& Text, TDateTime Date);
  void RefreshTradeHistory() { TradeSource_->DataChanged(); }
  void RefreshAnnouncements() { CompanySource_->DataChanged(); }
  // Opens the address of a company row's announcement (web addresses only).
  void OpenAnnouncement(int Row);
  bool IsPageShown(const std::string& Caption) const;

  // As the chart hosts it.
  void SetFrameVisible(bool Visible) override { setVisible(Visible); }
  void SetFrameTop(int Top) override {
    move(0, Top);
    if (parentWidget()) resize(parentWidget()->width(), height());
  }
  int FrameHeight() const override { return height(); }
  void SetFrameSymbol(const std::string& Symbol, const std::string& Exchange, int Occurrence) override {
    SetSymbol(Symbol, Exchange, Occurrence);
  }
  void SetCompanyEvents(const TEventItemListList& Events) override;
  void ShowEventText(const std::string& Text, TDateTime Date) override { SelectAnnouncements(Text, Date); }
  void ConnectFrame(const THandlers& Handlers) override;
  bool AnyPageShown() const override;
  std::vector<std::string> ListedHiLites() const override { return HiLites_; }
  // Names a highlighter whose events the frame lists (once).
  void ListHiLite(const std::string& TypeName);

  TEventItemList& CompanyEvents() { return CompanyEvents_; }
  TEventItemList& TradeEvents() { return TradeEvents_; }
  TCompanyEventItemDataSource& CompanySource() { return *CompanySource_; }
  TTradingEventItemDataSource& TradeSource() { return *TradeSource_; }
  QString TitleCaption() const { return Title_; }
  std::string SymbolKey() const { return SymbolKey_; }
  // Enables the trade menu's items for the focused row.
  void UpdateTradeMenu();

  std::function<void(TInformationFrame*)> OnResized;
  std::function<void(TInformationFrame*)> OnRefreshAnnouncements;
  std::function<void(TInformationFrame*)> OnPagesChanged;
  std::function<void(TInformationFrame*, const std::string&, const std::string&)> OnCancelOrder;
  std::function<void(TInformationFrame*, const std::string&, const std::string&)> OnAmendOrder;

  // The band along the top edge that resizes the frame, in pixels.
  static constexpr int kSizingBand = 5;
  bool SizingByTopEdge() const { return Sizing_; }

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;

private:
  TSymbolTradeEventItem* FocusedTrade() const;
  TEventItemList CompanyEvents_{0, false};
  TEventItemList TradeEvents_{0, false};
  std::unique_ptr<TCompanyEventItemDataSource> CompanySource_;
  std::unique_ptr<TTradingEventItemDataSource> TradeSource_;
  QStringList WantedPages_;
  std::vector<std::string> HiLites_;
  bool Sizing_ = false;
  int SizingFromY_ = 0, SizingFromHeight_ = 0;
  QString Title_;
  std::string SymbolKey_;
  QTabWidget* Pages_;
  QTableView* CompanyGrid_;
  QTableView* TradeGrid_;
  QMenu* TradeMenu_;
  QAction* Amend_;
  QAction* Cancel_;
};

}  // namespace mivo
