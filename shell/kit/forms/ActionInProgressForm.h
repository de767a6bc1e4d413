#pragma once
// The remote-action window: a floating palette listing the requests of the
// main frame's request log, newest first, each row coloured by its state
// (ended with data, ended without, still running). Its title names the one
// request still running, or reads "Complete".
#include "base/Colors.h"
#include "shell/kit/forms/FloatingForm.h"

class QTreeWidget;

namespace mivo {

class TRequestLogList;
struct TRequestLog;

class TfrmActionInProgress : public TFloatingFormBase {
  Q_OBJECT
public:
  static constexpr std::int32_t kCloseCode = 155;
  static constexpr int kHelpContext = 1254;
  // Row colours by request state (0x00BBGGRR): 0 ended with data, 1 ended
  // without, 2 running.
  static constexpr TColor kStateColours[3] = {0xCEFFE7, 0xC6D7FF, 0x6AB5FF};
  // Shows the given log (none: the main frame's, when it keeps one).
  explicit TfrmActionInProgress(QWidget* Owner, TRequestLogList* Log = nullptr);
  ~TfrmActionInProgress() override;

  void Update(std::int32_t Kind, const std::string& Data) override;
  void SetLog(TRequestLogList* Log);
  TRequestLogList* Log() const { return log_; }
  QTreeWidget* ActionList() const { return lvActions; }
  // One row per log entry, newest first.
  void RefreshList();
  // The title from the running requests, a refresh, shown or hidden as the
  // frame's "Show Remote Action" button is; a failed result with a message
  // shows the message.
  void ShowAction(int ResultCode, const std::string& Message, bool Visible);
  // "[source] description" of the one running request, "Complete" with none.
  static std::string TitleFor(const TRequestLogList& Log);
  // The source an entry shows: its own, else its category; its description,
  // else its name.
  static std::string SourceOf(const TRequestLog& Entry);
  static std::string DescriptionOf(const TRequestLog& Entry);

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  QTreeWidget* lvActions = nullptr;
  TRequestLogList* log_ = nullptr;
};

}  // namespace mivo
