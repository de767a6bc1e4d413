#pragma once
// A symbols database in a temporary program folder for window tests, with
// helpers for classifications, and a dialog handler that records every text
// and answers questions from a queue.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <deque>
#include <string>
#include <vector>

#include "base/Dialogs.h"
#include "tests/database/SymbolsDbFixture.h"

namespace mivo::test {

// The symbols database fixture as an object a window test owns.
class SymbolsStore : public SymbolsDbFixture {
public:
  SymbolsStore() { SymbolsDbFixture::SetUp(); }
  ~SymbolsStore() override { SymbolsDbFixture::TearDown(); }

  using SymbolsDbFixture::AddExchange;
  using SymbolsDbFixture::AddLocal;
  using SymbolsDbFixture::dir;
  using SymbolsDbFixture::Rec;
  using SymbolsDbFixture::symbols;

  // A downloaded class code under its parent (0 for a top level).
  void AddCode(std::int32_t Id, std::int32_t Parent, const std::string& Name, const std::string& Type) {
    auto n = std::make_unique<TDownloadedClassification>();
    n->Id = Id;
    n->ParentId = Parent;
    n->CodeName = Name;
    n->ClassType = Type;
    codes_.Add(std::move(n));
  }
  // The classification of one security; SaveClassifications stores them all.
  void Classify(const std::string& Symbol, const std::string& Exchange, std::int32_t ClassId,
                const std::string& Type) {
    TSymbolClassification c;
    c.SymbolId = static_cast<std::int32_t>(items_.size()) + 1;
    c.Symbol = Symbol;
    c.Occurrence = 1;
    c.ExchangeId = 1;
    c.ExchangeCode = Exchange;
    c.ClassId = ClassId;
    c.ClassType = Type;
    c.Instrument = "Stock";
    items_.push_back(c);
  }
  void SaveClassifications() {
    SymbolsDatabase->SaveClassCodes(codes_);
    SymbolsDatabase->ClearSymbolClassifications();
    SymbolsDatabase->BeginSymbolClassifications();
    for (const auto& c : items_) SymbolsDatabase->SaveSymbolClassification(c);
    SymbolsDatabase->EndSymbolClassifications();
  }

private:
  void TestBody() override {}
  TDownloadedClassificationList codes_;
  std::vector<TSymbolClassification> items_;
};

// One key pressed on a control, and text typed into a box character by character.
inline void PressKey(QWidget* W, int K) {
  QKeyEvent press(QEvent::KeyPress, K, Qt::NoModifier);
  QApplication::sendEvent(W, &press);
}
inline void TypeText(QLineEdit* Box, const QString& Text) {
  for (QChar c : Text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(Box, &press);
  }
}

// Records the texts shown; questions take the next queued answer (No when none).
class RecordedDialogs {
public:
  RecordedDialogs() {
    previous_ = SetDialogHandler([this](const TDialogRequest& r) {
      Texts.push_back(r.text);
      TDialogAnswer a;
      if (r.buttons.size() > 1) {
        a.modalResult = Answers.empty() ? mrNo : Answers.front();
        if (!Answers.empty()) Answers.pop_front();
      }
      return a;
    });
  }
  ~RecordedDialogs() { SetDialogHandler(previous_); }
  std::vector<std::string> Texts;
  std::deque<int> Answers;

private:
  TDialogHandler previous_;
};

}  // namespace mivo::test
