// The plain rules of the automatic update, the connection settings dialogs
// and the ASCII export wizard, without widgets.
#include <gtest/gtest.h>

#include "base/DateTime.h"
#include "online/AsciiSpecificationEditing.h"
#include "online/AutoUpdate.h"
#include "online/ConnectionSettings.h"
#include "platform/UpdateSignature.h"
#include "tests/support/SigningKey.h"
#include "tests/support/TestSupport.h"

namespace mivo {
namespace {

namespace fs = std::filesystem;

TEST(UpdateAddress, SplitsHostFoldersAndFileAndRefusesNamesThatAreNoFile) {
  struct Row {
    const char* Address;
    bool Ok;
    const char* Host;
    const char* Folder;
    const char* File;
  } rows[] = {
      {"ftp://updates.example.com/pub/upd/MivoUpgrade.bin", true, "updates.example.com", "pub/upd/", "MivoUpgrade.bin"},
      {"ftp://updates.example.com/MivoUpgrade.bin", true, "updates.example.com", "", "MivoUpgrade.bin"},
      {"ftp://127.0.0.1:2121/a/MivoUpgrade", true, "127.0.0.1:2121", "a/", "MivoUpgrade"},
      {"ftp://host/pub/", false, "host", "pub/", ""},  // no file name
      {"ftp://host/pub/.", false, "", "", ""},
      {"ftp://host/pub/..", false, "", "", ""},
      {"ftp://host", false, "", "", ""},  // no "/" after the host
      {"ftp://", false, "", "", ""},
      {"ftp:///file", false, "", "", ""},  // no host
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Address);
    TUpdateAddress a;
    std::string why;
    EXPECT_EQ(SplitUpdateAddress(r.Address, a, &why), r.Ok);
    if (r.Ok) {
      EXPECT_EQ(a.Host, r.Host);
      EXPECT_EQ(a.RemoteFolder, r.Folder);
      EXPECT_EQ(a.FileName, r.File);
    } else {
      EXPECT_FALSE(why.empty());
    }
  }
  std::string name;
  int port = 0;
  SplitHostPort("127.0.0.1:2121", name, port);
  EXPECT_EQ(name, "127.0.0.1");
  EXPECT_EQ(port, 2121);
  SplitHostPort("updates.example.com", name, port);
  EXPECT_EQ(port, 21);
  SplitHostPort("host:99999", name, port);  // not a port: the text stays the host
  EXPECT_EQ(name, "host:99999");
  EXPECT_EQ(port, 21);
}

TEST(UpdateAddress, TheListingFindsAFileIgnoringCaseButNeverAFolder) {
  const std::vector<std::string> listing = {
      "total 3",
      "drwxr-xr-x 1 ftp ftp 0 Dec 31 2009 mivoupgrade.bin",
      "-rw-r--r-- 1 ftp ftp 10 Dec 31 2009 Other.bin",
      "-rw-r--r-- 1 ftp ftp 3145728 Dec 31 2009 MIVOUPGRADE.BIN",
      "-rw-r--r-- 1 ftp ftp 1 Dec 31 2009 mivoupgrade.bin",
  };
  TListingItem found;
  ASSERT_TRUE(FindUpdateFile(listing, "MivoUpgrade.bin", found));
  EXPECT_EQ(found.Name, "MIVOUPGRADE.BIN");  // the first file in listing order
  EXPECT_EQ(found.Size, 3145728);
  EXPECT_FALSE(FindUpdateFile(listing, "Missing.bin", found));
  TListingItem spaced;
  ASSERT_TRUE(ParseListingLine("-rw-r--r-- 1 ftp ftp 5 Jan  2 10:30 My Upgrade", spaced));
  EXPECT_EQ(spaced.Name, "My Upgrade");
}

TEST(UpdateTexts, MegabytesRateAndSuccess) {
  struct Row {
    std::int64_t Bytes;
    const char* Text;
  } sizes[] = {{3145728, "3"}, {1572864, "1.5"}, {1000000, "0.95"}, {0, "0"}};
  for (const Row& r : sizes)
    EXPECT_EQ(UpdateFoundText(r.Bytes),
              std::string("The update file is ") + r.Text + "Mb in size.\rPress the Update button to continue.");
  EXPECT_EQ(TransferRateText(2048, 1.0), "2.00 KB/s");
  EXPECT_EQ(TransferRateText(1536, 0.5), "3.00 KB/s");
  EXPECT_EQ(TransferRateText(5000, 0.0), "0.00 KB/s");
  EXPECT_EQ(UpdateDoneText("MivoDesk"),
            "The MivoDesk upgrade has downloaded successfully!\r\rPlease restart your MivoDesk software to complete "
            "the upgrade process.");
}

TEST(UpdateSignature, OnlyTheMakersSignatureOfTheseBytesVerifies) {
  for (bool ed : {false, true}) {
    SCOPED_TRACE(ed ? "Ed25519" : "EC P-256");
    test::TempDir dir;
    test::SigningKey maker(ed), stranger(ed);
    maker.WritePublicKey(dir / "UpdateKey.pem");
    const fs::path file = dir / "MivoUpgrade";
    test::WriteFileBytes(file, "program bytes");
    const fs::path sig = platform::SignatureFileOf(file);
    EXPECT_EQ(sig.filename(), "MivoUpgrade.sig");
    std::string why;
    EXPECT_FALSE(platform::VerifyDetachedSignature(file, sig, dir / "UpdateKey.pem", &why));  // none yet
    EXPECT_NE(why.find("missing"), std::string::npos) << why;
    maker.SignFile(file);
    EXPECT_TRUE(platform::VerifyDetachedSignature(file, sig, dir / "UpdateKey.pem", &why)) << why;
    test::WriteFileBytes(file, "program bytes!");  // changed after signing
    EXPECT_FALSE(platform::VerifyDetachedSignature(file, sig, dir / "UpdateKey.pem", &why));
    stranger.SignFile(file);
    EXPECT_FALSE(platform::VerifyDetachedSignature(file, sig, dir / "UpdateKey.pem", &why));
    EXPECT_FALSE(platform::VerifyDetachedSignature(file, sig, dir / "NoKey.pem", &why));
    test::WriteFileBytes(dir / "Bad.pem", "not a key");
    EXPECT_FALSE(platform::VerifyDetachedSignature(file, sig, dir / "Bad.pem", &why));
  }
}

TEST(ConnectionChecks, AdvancedDialogChecksInOrder) {
  struct Row {
    const char *Address, *Port, *User, *Password, *Message;
  } rows[] = {
      {"  ", "", "", "secret", "Please enter a Proxy Address."},
      {"proxy", " ", "", "secret", "Please enter the Port that this Proxy Server uses."},
      {"proxy", "80a", "", "secret", "Please enter a Numeric Port for this Proxy Server."},
      {"proxy", "-80", "", "", "Please enter a Numeric Port for this Proxy Server."},
      {"proxy", "8080", " ", "secret", "Please enter a Proxy User Name."},
      {"proxy", "8080", "", " ", ""},
      {"proxy", "8080.5", "me", "secret", ""},
  };
  for (const Row& r : rows) EXPECT_EQ(CheckPlainProxy(r.Address, r.Port, r.User, r.Password), r.Message) << r.Port;
  EXPECT_EQ(PortOfText("8080.5"), 8080);
  EXPECT_EQ(PortOfText(" 3128 "), 3128);
}

TEST(ConnectionChecks, AdvancedResultsKeepOnlyWhatTheModeShows) {
  TProxySettingsValues v;
  v.AdvancedProxy = true;
  v.ProxyAddress = "old";
  v.FTPProxyAddress = "ftp.proxy";
  v.FTPProxyPort = 21;
  TProxySettingsValues r = AdvancedResults(v, true, kSeeAdvancedForDetails, "", " me ", " pw ", false);
  EXPECT_TRUE(r.ProxyAccess);
  EXPECT_EQ(r.ProxyAddress, "");  // never the hint
  EXPECT_EQ(r.ProxyPort, 0);
  EXPECT_EQ(r.FTPProxyAddress, "ftp.proxy");
  EXPECT_EQ(r.ProxyUserName, "me");
  EXPECT_EQ(r.ProxyPassword, "pw");
  EXPECT_FALSE(r.Passive);
  EXPECT_TRUE(r.NoPing);
  v.AdvancedProxy = false;
  r = AdvancedResults(v, true, "proxy", "8080.5", "", "", true);
  EXPECT_EQ(r.ProxyAddress, "proxy");
  EXPECT_EQ(r.ProxyPort, 8080);
  EXPECT_EQ(r.FTPProxyAddress, "");
  EXPECT_EQ(r.FTPProxyPort, 0);
  r = AdvancedResults(v, false, "proxy", "8080", "me", "pw", true);
  EXPECT_FALSE(r.ProxyAccess);
  EXPECT_FALSE(r.AdvancedProxy);
  EXPECT_EQ(r.ProxyAddress + r.ProxyUserName + r.ProxyPassword + r.FTPProxyAddress + r.HTTPProxyAddress, "");
  EXPECT_EQ(r.ProxyPort + r.FTPProxyPort + r.HTTPProxyPort, 0);
}

TEST(ConnectionChecks, ProtocolProxiesServerAndDialUpMessages) {
  const std::string bad = " Proxy Port Number you have specified appears to be incorrect.\rPlease make sure this "
                          "number is Numeric before continuing.";
  struct Row {
    const char *Ftp, *FtpPort, *Http, *HttpPort;
    std::string Message;
  } rows[] = {
      {"", "", "", "", ""},
      {"ftp.p", "", "http.p", "", "Please enter a Port Number for the FTP Proxy you have specified."},
      {"ftp.p", "x", "", "", "The FTP" + bad},
      {"ftp.p", "21", "http.p", "", "Please enter a Port Number for the HTTP Proxy you have specified."},
      {"", "", "http.p", "80.5", "The HTTP" + bad},  // a decimal point is no port
      {"", "x", "http.p", "80", ""},                 // an empty address's port is not looked at
  };
  for (const Row& r : rows) EXPECT_EQ(CheckProtocolProxies(r.Ftp, r.FtpPort, r.Http, r.HttpPort), r.Message);
  EXPECT_EQ(CheckServerDetails(""), "Please enter an Address for this Server.");
  EXPECT_EQ(CheckServerDetails("a.b"), "");
  EXPECT_EQ(CheckDialUpChoice(0, false),
            "Please add a New Dial-Up Networking Connection and select it from the list before clicking on OK.");
  EXPECT_EQ(CheckDialUpChoice(2, false),
            "Please select a Dial-Up Networking Connection from the list before clicking on OK.");
  EXPECT_EQ(CheckDialUpChoice(2, true), "");
  EXPECT_EQ(CheckConnectionChoice(true, ""), "Please Select a Dialup Connection to use.");
  EXPECT_EQ(CheckConnectionChoice(false, ""), "");
}

TEST(AsciiWizardMappings, DelimitersDateFormatsFieldsAndExample) {
  struct Row {
    const char* Stored;
    int Item;
    const char* Saved;
  } fields[] = {{",", 0, ","}, {" ", 1, " "}, {";", 2, ";"}, {"\t", 3, "\t"}, {"|", 4, ""}, {"", 4, ""}};
  for (const Row& r : fields) {
    EXPECT_EQ(FieldDelimiterItem(r.Stored), r.Item) << r.Stored;
    EXPECT_EQ(FieldDelimiterOfItem(FieldDelimiterItem(r.Stored)), r.Saved);
  }
  EXPECT_EQ(TextDelimiterItem("\""), 0);
  EXPECT_EQ(TextDelimiterItem("'"), 1);
  EXPECT_EQ(TextDelimiterOfItem(0), "\"");
  EXPECT_EQ(TextDelimiterOfItem(1), "");
  EXPECT_EQ(DateFormatItem("yyyymmdd"), 4);
  EXPECT_EQ(DateFormatItem("dddddd"), 12);
  EXPECT_EQ(DateFormatItem("YYYYMMDD"), -1);  // exactly that text
  EXPECT_EQ(AvailableFieldsFor(DefaultExportFields()), (std::vector<std::string>{"Instrument", "BidPrice", "AskPrice"}));
  EXPECT_EQ(AvailableFieldsFor({"ClosePrice", "SymbolID"}).front(), "DataDate");
  const TDateTime day = EncodeDate(2009, 3, 7);
  EXPECT_EQ(FileNameExample("EOD", "yyyymmdd", ".txt", day), "EOD20090307.txt");
  EXPECT_EQ(FileNameExample("", "dd-mm-yy", ".csv", day), "07-03-09.csv");
  EXPECT_EQ(SplitCommaText("a,,b,"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(JoinCommaText({"a", "b"}), "a,b");
}

}  // namespace
}  // namespace mivo
