#include "DialogTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

#include <chrono>

#include "chart/ChartRegistries.h"
#include "platform/Registry.h"

namespace mivo::test {

void DialogFixture::SetUp() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  Folder = std::filesystem::temp_directory_path() /
           ("mivo-chartdialogs-" + std::to_string(::getpid()) + "-" + info->name());
  std::filesystem::remove_all(Folder);
  std::filesystem::create_directories(Folder);
  SetChartRegistryHive(platform::TRegistryHive::Open(Folder / "registry.reg"));
  SetDialogHandler([this](const TDialogRequest& r) {
    Messages.push_back(r.text);
    TDialogAnswer a;
    if (r.type == mtConfirmation) {
      a.modalResult = Answers.empty() ? mrYes : Answers.front();
      if (!Answers.empty()) Answers.pop_front();
    }
    return a;
  });
}

void DialogFixture::TearDown() {
  SetDialogHandler(nullptr);
  SetChartRegistryHive(nullptr);
  std::filesystem::remove_all(Folder);
}

bool DialogFixture::Open(TExtRegistry& r, const std::string& key) { return r.OpenKeyReadOnly("\\" + key); }

void OnNextModal(std::function<void(QDialog*)> action) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  const QWidget* before = QApplication::activeModalWidget();
  QObject::connect(timer, &QTimer::timeout, [timer, action, before] {
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!d || d == before) return;
    timer->stop();
    timer->deleteLater();
    action(d);
  });
  timer->start();
}

void MissingControl(QWidget* parent, const char* name) {
  ADD_FAILURE() << "no control " << name << " in " << parent->objectName().toStdString();
  auto* dialog = qobject_cast<QDialog*>(parent->window());
  if (dialog && dialog->isModal()) QTimer::singleShot(0, dialog, &QDialog::reject);
}

void ChooseSecurity(QWidget* dialog, const std::string& symbol, const std::string& exchange) {
  Find<QLineEdit>(dialog, "edSymbol")->setText(QString::fromStdString(symbol));
  if (exchange.empty()) return;
  auto* exchanges = Find<QComboBox>(dialog, "cbxExchange");
  const int at = exchanges->findText(QString::fromStdString(exchange));
  EXPECT_GE(at, 0) << exchange << " is not in the exchange list";
  exchanges->setCurrentIndex(at);
}

void Click(QWidget* parent, const char* name) {
  auto* b = parent->findChild<QPushButton*>(name);
  ASSERT_NE(b, nullptr) << name;
  b->click();
}

}  // namespace mivo::test
