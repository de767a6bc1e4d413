#include "settings/MIVOKelvarnGlobal.h"

#include "settings/DefaultDatabaseEvents.h"

#include "base/Formatting.h"
#include "platform/ColorText.h"
#include "platform/StringResources.h"

namespace mivo {

namespace {

std::unique_ptr<TGlobalProperties> gGlobalProperties;
std::unique_ptr<TMIVODatabase> gDefaultDatabase;

std::string BrandedText(int id, const std::string& def) {
  std::string text = platform::LoadStr(id);
  return text.empty() ? def : text;
}

TColor BrandedColour(int id, TColor def) {
  // The default goes through the same text conversion as a branded value.
  try {
    return platform::StringToColor(BrandedText(id, platform::ColorToString(def)));
  } catch (const Exception&) {
    return def;
  }
}

}  // namespace

void InstallShippedStringTable() {
  struct Entry {
    int id;
    const char* text;
  };
  static const Entry shipped[] = {
      {sidRegistryBaseKey, "Software\\MIVO\\Mivo Desk\\"},
      {sidProductTitle, "Mivo Desk"},
      {sidProductShortTitle, "Mivo Desk"},
      {sidChartPrintedByText, "Chart Printed by Mivo Desk"},
      {sidChartingOptionCaption, "Both Mivo Desk Software and 3rd Party Charting Software"},
  };
  std::string existing;
  for (const Entry& e : shipped)
    if (!platform::FindStringResource(e.id, existing)) platform::SetStringResource(e.id, e.text);
}

TGlobalProperties::TGlobalProperties() {
  const std::string web = "https://www.mivo.example/";
  HomePageAddress = BrandedText(sidHomePageAddress, web);
  RegistryBaseKey = BrandedText(sidRegistryBaseKey, "Software\\MIVO\\Kelvarn\\");
  if (RegistryBaseKey.back() != '\\') RegistryBaseKey += '\\';
  // Each Help > Web Sites entry leads to its own page of the site.
  SupportPageAddress = BrandedText(sidSupportPageAddress, web + "support/");
  ProductsPageAddress = BrandedText(sidProductsPageAddress, web + "products/");
  ProductShortTitle = BrandedText(sidProductShortTitle, "MIVO");
  ProductTitle = BrandedText(sidProductTitle, "MIVO Kelvarn");
  PanelColour = BrandedColour(sidPanelColour, clSilver);
  ChartPrintedByText = BrandedText(sidChartPrintedByText, "Chart Printed by MIVO Kelvarn");
  CopyrightText = BrandedText(sidCopyrightText, "Copyright (c) MIVO Software");
  ChartAddressText = BrandedText(sidChartAddressText, "www.mivo.example");
  ChartingOptionCaption =
      BrandedText(sidChartingOptionCaption, "Both MIVO Software and 3rd Party Charting Software");
  ButtonPanelColour = BrandedColour(sidButtonPanelColour, clSilver);
  ButtonFontColour = BrandedColour(sidButtonFontColour, clBlack);
}

std::int32_t TGlobalProperties::NextSequenceNumber() {
  std::lock_guard lock(Lock);
  return ++SequenceCounter;
}

void TGlobalProperties::AddStatusMessage(const std::string& Message, TDateTime At) {
  StatusMessages.push_back(FormatDateTime("hh:nn:ss", At) + " " + Message);
}

TGlobalProperties* GlobalProperties() {
  if (!gGlobalProperties) {
    InstallShippedStringTable();
    gGlobalProperties = std::make_unique<TGlobalProperties>();
  }
  return gGlobalProperties.get();
}

void FreeGlobalProperties() { gGlobalProperties.reset(); }

TMIVODatabase::TMIVODatabase() = default;

TMIVODatabase::~TMIVODatabase() { FreeDirectories(); }

TCloseSaveMode TGlobalFunctions::GetCloseSaveMode() { return GlobalProperties()->CloseSaveMode; }

void TGlobalFunctions::SetCloseSaveMode(TCloseSaveMode Mode) { GlobalProperties()->CloseSaveMode = Mode; }

bool TGlobalFunctions::HasDefaultDatabase() { return gDefaultDatabase != nullptr; }

TMIVODatabase* TGlobalFunctions::CurrentDefaultDatabase() { return gDefaultDatabase.get(); }

TSimpleSubject& DefaultDatabaseEvents() {
  static TSimpleSubject subject;
  return subject;
}

void TGlobalFunctions::AdoptDefaultDatabase(std::unique_ptr<TMIVODatabase> Database) {
  // The new object is in place while the holders let go, so none of them can
  // find a security of the old one again; the old one goes right after, as before.
  std::unique_ptr<TMIVODatabase> old = std::move(gDefaultDatabase);
  gDefaultDatabase = std::move(Database);
  if (old) DefaultDatabaseEvents().Notify(kNotifyPriceDatabaseClosing, std::string());
}

}  // namespace mivo
