// The broker list as the user opens it, Broking > Broker Account
// Configuration, over a program folder holding every plug-in library the
// program is built with: each broker's logo is shown, in the list and in the
// broker's overview, and its Configure button's caption is whole.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <thread>

#include "base/MainThreadDispatcher.h"
#include "broking/forms/BrokerIntegrationManager.h"
#include "broking/forms/BrokerListForms.h"
#include "platform/Secrets.h"
#include "settings/BrokingIntegrationLink.h"
#include "settings/NeighbourServices.h"
#include "shell/forms/MainForm.h"
#include "shell/kit/MIVOSkinPanel.h"
#include "tests/shell/FrameMenus.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WhenModal.h"

using namespace mivo::broking;
using namespace mivo::test;

namespace {

class BrokerListLogos : public ::testing::Test {
protected:
  void SetUp() override {
    mivo::TMainThreadDispatcher::Instance().SetMainThread(std::this_thread::get_id());
    QLocale::setDefault(QLocale(QLocale::English, QLocale::Australia));
    namespace fs = std::filesystem;
    for (const fs::directory_entry& e : fs::directory_iterator(MIVO_PROGRAM_DIR))
      if (e.is_regular_file() && e.path().extension() == ".so") fs::copy_file(e.path(), program_.Path() / e.path().filename());
    InstallBrokerIntegration();
    mivo::SetBrokerIntegrationProgramFolder(data_.Path().string() + "/");
    mivo::NeighbourServices().BrokerFactory = [this](const std::string&, const std::string& title) {
      auto m = std::make_unique<TBrokerIntegrationManager>((data_.Path() / "BrokerAccounts").string() + "/", title,
                                                           program_.Path());
      m->Host().Secrets = mivo::platform::TSecretStore::Open(data_.Path() / "secrets");
      return std::unique_ptr<mivo::IBrokerIntegrationManager>(std::move(m));
    };
    ASSERT_NE(BrokingManager(), nullptr);
    BrokingManager()->InitialiseBrokers();
    frame_ = std::make_unique<mivo::TfrmMain>(program_.Path().string() + "/");
    frame_->show();
    frame_->setEnabled(true);
  }
  void TearDown() override {
    frame_.reset();
    mivo::FreeBrokerIntegration();
    mivo::NeighbourServices().BrokerFactory = nullptr;
    mivo::SetBrokerIntegrationProgramFolder("");
  }
  void Picture(QWidget* w, const std::string& name) {
    const auto file = data_.Path() / (name + ".png");
    ASSERT_TRUE(w->grab().save(QString::fromStdString(file.string())));
    KeepPicture(file, name + ".png");
  }

  TempDir program_;
  TempDir data_;
  std::unique_ptr<mivo::TfrmMain> frame_;
};

}  // namespace

TEST_F(BrokerListLogos, EachBrokerShowsItsLogoInTheListAndItsOverview) {
  struct TLogo {
    const char* configure;  // the entry's button
    QSize size;
  };
  const TLogo logos[] = {
      {"Configure optionsXpress...", {120, 36}},
      {"Configure CMC Markets Stockbroking...", {120, 40}},
      {"Configure CMC Markets MarketMaker...", {120, 40}},
  };
  bool listed = false;
  OnNextModal([&](QDialog* list) {
    listed = true;
    auto* country = list->findChild<QComboBox*>("cbCountry");
    ASSERT_NE(country, nullptr);
    country->setCurrentIndex(country->findText("Australia"));  // every plug-in signs up there
    for (const TLogo& logo : logos) {
      SCOPED_TRACE(logo.configure);
      TfraBrokerListEntry* entry = nullptr;
      for (auto* e : list->findChildren<TfraBrokerListEntry*>())
        if (e->pnlConfigureBrokerBtn->Caption() == logo.configure) entry = e;
      ASSERT_NE(entry, nullptr);
      EXPECT_TRUE(entry->isVisible());
      EXPECT_FALSE(entry->imgLogo->pixmap().isNull());
      EXPECT_EQ(entry->imgLogo->pixmap().size(), logo.size);
      // Its button's caption is whole.
      auto* button = entry->pnlConfigureBrokerBtn;
      EXPECT_GE(button->width(), QFontMetrics(button->Font().ToQFont()).horizontalAdvance(logo.configure)) << button->width();
      // Configure opens the broker's overview with the same logo.
      QSize shown;
      OnNextModal([&](QDialog* overview) {
        if (auto* icon = overview->findChild<QLabel*>("imgIcon")) shown = icon->pixmap().size();
        overview->reject();
      });
      QTest::mouseClick(entry->pnlConfigureBrokerBtn, Qt::LeftButton);
      EXPECT_EQ(shown, logo.size);
    }
    EXPECT_FALSE(list->findChild<QLabel*>("imgIcon")->pixmap().isNull());
    Picture(list, "broker-list-logos");
    list->reject();
  });
  ChooseFrameItem(*frame_, "actBrokingManager");
  EXPECT_TRUE(listed);
}
