#include "online/VireldoInterfaceUnit.h"

#include "base/Formatting.h"
#include "base/MainThreadDispatcher.h"
#include "core/RemoteData.h"
#include "platform/Http.h"
#include "settings/MIVOKelvarnGlobal.h"

#include <cstdio>

namespace mivo {

namespace {

bool IsTrueText(const std::string& Text) {
  for (const char* t : {"TRUE", "T", "1", "-1"})
    if (SameText(Text, t)) return true;
  return false;
}

std::string IsoDate(TDateTime Date) { return FormatDateTime("yyyy-mm-dd", Date); }

// The service writes ISO-8859-1; the program's texts are UTF-8.
std::string Latin1ToUtf8(const std::string& Text) {
  std::string out;
  out.reserve(Text.size());
  for (unsigned char c : Text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

bool ReadInt(const std::string& Text, std::int32_t& Out) {
  std::int64_t v = 0;
  if (!TryStrToInt(Text, v)) return false;
  Out = static_cast<std::int32_t>(v);
  return true;
}

TDateTime ReadIsoDate(const std::string& Text) {
  int y = 0, m = 0, d = 0;
  char a = 0, b = 0, rest = 0;
  if (std::sscanf(Text.c_str(), "%4d%c%2d%c%2d%c", &y, &a, &m, &b, &d, &rest) != 5 || a != '-' || b != '-') return 0;
  TDateTime out = 0;
  return TryEncodeDate(y, m, d, out) ? out : 0;
}

}  // namespace

TVireldoSettings TVireldoSettings::FromLines(const std::vector<std::string>& Lines) {
  TVireldoSettings s;
  for (const std::string& line : Lines) {
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string name = line.substr(0, eq), value = line.substr(eq + 1);
    if (SameText(name, "StartOfURL")) s.StartOfURL = value;
    else if (SameText(name, "Username")) s.Username = value;
    else if (SameText(name, "Password")) s.Password = value;
    else if (SameText(name, "LimitDownload")) s.LimitDownload = IsTrueText(value);
    else if (SameText(name, "MaxDownload")) {
      std::int32_t n = 0;
      s.MaxDownload = ReadInt(value, n) ? n : 0;
    }
  }
  return s;
}

std::string VireldoSoapValue(const std::string& Text) {
  std::string out;
  for (std::size_t i = 0; i < Text.size();) {
    const auto c = static_cast<unsigned char>(Text[i]);
    std::uint32_t cp = c;
    std::size_t len = 1;
    if (c >= 0xC0 && c < 0xF8) {
      len = c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      cp = c & (0x3F >> (len - 1));
      bool ok = i + len <= Text.size();
      for (std::size_t k = 1; ok && k < len; ++k) {
        const auto t = static_cast<unsigned char>(Text[i + k]);
        ok = (t & 0xC0) == 0x80;
        cp = (cp << 6) | (t & 0x3F);
      }
      if (!ok) {
        cp = c;  // not UTF-8: taken as the ISO-8859-1 byte it is
        len = 1;
      }
    }
    i += len;
    switch (cp) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default:
        if (cp > 0xFF)
          out += "&#" + std::to_string(cp) + ";";
        else
          out += static_cast<char>(cp);
    }
  }
  return out;
}

// --- the request -----------------------------------------------------------------

TVireldoThread::TVireldoThread() : TMivoThread(true) {
  Settings = TVireldoSettings::FromLines(RemoteData()->GetProviderSettings(kVireldoProvider));
  URL = Settings.StartOfURL;
  AccountName = Settings.Username;
  Password = Settings.Password;
  Compressed = false;
}

TVireldoThread::~TVireldoThread() { StopThread(); }

std::string TVireldoThread::Envelope(const std::string& Method, const std::string& RequestElement,
                                     const std::string& Children) {
  return std::string("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>") +
         "<SOAP-ENV:Envelope SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"  "
         "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"  "
         "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"  "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"  "
         "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\"  "
         "xmlns:si=\"" + kVireldoInteropNamespace + "\">"
         "<SOAP-ENV:Body><ns1:" + Method + " xmlns:ns1=\"" + kVireldoServiceNamespace + "\"><" + RequestElement +
         ">" + Children + "</" + RequestElement + "></ns1:" + Method + "></SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

std::string TVireldoThread::Scalar(const std::string& Name, const std::string& Value) {
  return "<" + Name + " xsi:type=\"xsd:string\">" + VireldoSoapValue(Value) + "</" + Name + ">";
}

void TVireldoThread::Execute() {
  Failed = true;
  ErrorCode = 0;
  ErrorMessage.clear();
  RequestBody = BuildBody();
  std::string replyText;
  try {
    if (URL.empty()) throw platform::EHttpError(platform::hekLocal, "No address for the list service");
    // Every request carries the login: an address without a scheme is
    // reached over https, one with another scheme is refused.
    if (URL.find("://") == std::string::npos) URL = "https://" + URL;
    platform::RequireHttps(URL, kVireldoAddressSetting);
    // Sent as it is: no SOAPAction and no content type of the program's own.
    platform::THttpReply reply = HTTPClient->PostRaw(URL, RequestBody);
    if (reply.Status < 200 || reply.Status > 299)
      throw platform::EHttpError(platform::hekProtocol, "HTTP status " + std::to_string(reply.Status), reply.Status);
    std::int32_t code = 0;
    const std::string header = reply.Header("ErrorCode");
    ErrorCode = header.empty() || SameText(header, "NAN") || !ReadInt(header, code) ? 0 : code;
    if (ErrorCode == -101) {
      replyText = std::move(reply.Body);
      ErrorMessage = reply.Header("ErrorMessage");
      ErrorMessage.clear();
    } else if (ErrorCode != 0) {
      ErrorMessage = reply.Header("ErrorMessage");
    } else {
      replyText = std::move(reply.Body);
    }
  } catch (const std::exception& e) {
    replyText.clear();
    HandleError(e);
  }
  Failed = true;
  if (Terminated()) return;
  if (replyText.empty()) {
    ErrorCode = -1;
    return;
  }
  ProcessReply(replyText);
}

void TVireldoThread::WalkReply(const std::string& Reply, const std::function<bool(platform::TXmlParser&)>& Read) {
  const std::size_t at = Reply.find("<SOAP-ENV:Envelope");
  if (at == std::string::npos) return;
  platform::TXmlParser parser;
  BeginWalk(parser, Latin1ToUtf8(Reply.substr(at)));
  const TParserReset reset{Parser};
  while (NextPart(parser))
    if (!Read(parser)) return;
  if (EndWalk(parser)) Failed = false;
}

// --- AvailableList -----------------------------------------------------------------

std::string TAvailableListsThread::BuildBody() const {
  return Envelope("AvailableList", "requestAvailable",
                  Scalar("sUsername", Settings.Username) + Scalar("sPassword", Settings.Password) +
                      Scalar("sDate", "2004-11-01") + Scalar("sSession", ""));
}

void TAvailableListsThread::ProcessReply(const std::string& Reply) {
  std::unique_ptr<TVireldoDownloadList> open;
  WalkReply(Reply, [&](platform::TXmlParser& p) {
    switch (p.CurPartType()) {
      case platform::ptStartTag:
      case platform::ptEmptyTag:
        if (p.CurName() == "item") {
          open = std::make_unique<TVireldoDownloadList>();
        }
        if (p.CurPartType() == platform::ptEmptyTag && p.CurName() == "item" && open) Lists.push_back(std::move(open));
        break;
      case platform::ptContent:
        if (open) {
          const std::string& name = ElementName();
          const std::string& text = p.CurContent();
          std::int32_t n = 0;
          if (name == "dListCount" && ReadInt(text, n)) open->DailyCount = n;
          else if (name == "dListNum" && ReadInt(text, n)) open->ListId = n;
          else if (name == "sListName") open->ScanName = text;
          else if (name == "sListType") open->GroupName = text;
          else if (name == "sListDate") open->Date = ReadIsoDate(text);
        }
        break;
      case platform::ptEndTag:
        if (p.CurName() == "item" && open) {
          if (Terminated()) return false;
          Lists.push_back(std::move(open));
        }
        break;
      default: break;
    }
    return true;
  });
}

// --- GetStockList ------------------------------------------------------------------

std::string TDownloadListThread::BuildBody() const {
  return Envelope("GetStockList", "requestGetList",
                  Scalar("sUsername", Settings.Username) + Scalar("sPassword", Settings.Password) +
                      Scalar("sDate", IsoDate(ListDate)) + Scalar("dListNum", std::to_string(ListNumber)) +
                      Scalar("sSession", ""));
}

void TDownloadListThread::ProcessReply(const std::string& Reply) {
  std::unique_ptr<TScannerResultItem> row;
  WalkReply(Reply, [&](platform::TXmlParser& p) {
    switch (p.CurPartType()) {
      case platform::ptStartTag:
      case platform::ptEmptyTag:
        if (p.CurName() == "item") row = std::make_unique<TScannerResultItem>(0);
        if (p.CurPartType() != platform::ptEmptyTag || p.CurName() != "item") break;
        [[fallthrough]];
      case platform::ptEndTag:
        if (p.CurName() == "item" && row) {
          Rows.push_back(std::move(row));
          if (Settings.LimitDownload && static_cast<std::int32_t>(Rows.size()) == Settings.MaxDownload) {
            // All the rows asked for: a whole download.
            StoppedAtLimit = true;
            Failed = false;
            return false;
          }
        }
        break;
      case platform::ptContent:
        if (row && ElementName() == "item") row->Symbol = p.CurContent();
        break;
      default: break;
    }
    return true;
  });
  if (StoppedAtLimit) Failed = false;
}

// --- InputStockList ----------------------------------------------------------------

void TUploadListThread::SetSymbolText(const std::string& Text) {
  Symbols.clear();
  std::string entry;
  for (char c : Text + ",") {
    if (c == ',' || c == ' ') {
      if (!entry.empty()) Symbols.push_back(entry);
      entry.clear();
    } else {
      entry += c;
    }
  }
  SymbolCount = static_cast<std::int32_t>(Symbols.size());
}

std::string TUploadListThread::BuildBody() const {
  std::string items;
  for (const std::string& s : Symbols) items += "<item xsi:type=\"xsd:string\">" + VireldoSoapValue(s) + "</item>";
  return Envelope("InputStockList", "inputList",
                  Scalar("sUsername", Settings.Username) + Scalar("sPassword", Settings.Password) +
                      Scalar("dListNum", std::to_string(ListNumber)) + Scalar("sDate", IsoDate(ListDate)) +
                      Scalar("sListName", NewListName) + "<sList xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"xsd:string[" +
                      std::to_string(Symbols.size()) + "]\">" + items + "</sList>" + Scalar("sSession", ""));
}

void TUploadListThread::ProcessReply(const std::string& Reply) {
  WalkReply(Reply, [&](platform::TXmlParser& p) {
    if (p.CurPartType() == platform::ptContent && ElementName() == "sMessage") ErrorMessage = p.CurContent();
    if (p.CurPartType() == platform::ptEndTag && p.CurName() == "sMessage" && !ErrorMessage.empty() &&
        ErrorMessage != "OK") {
      ErrorCode = -1;
      return false;
    }
    return true;
  });
}

// --- the list ------------------------------------------------------------------------

TVireldoDownloadList::TVireldoDownloadList() {
  Country = kVireldoCountry;
  ListType = kVireldoListType;
}

TVireldoDownloadList::~TVireldoDownloadList() {
  // A running worker finds no list to report to: its completion is detached.
  for (TVireldoThread* t : {static_cast<TVireldoThread*>(DownloadWorker), static_cast<TVireldoThread*>(UploadWorker)})
    if (t) {
      t->OnTerminate = nullptr;
      t->Terminate();
    }
}

void TVireldoDownloadList::Download() {
  if (DownloadWorker) return;
  auto* t = new TDownloadListThread();
  t->ListDate = Date;
  t->ListNumber = ListId;
  t->RequestId = GlobalProperties()->NextSequenceNumber();
  t->OnTerminate = [this](TMivoThread* done) { DownloadDone(static_cast<TDownloadListThread*>(done)); };
  LogId = t->RequestId;
  RemoteActions.Log({2, LogId, true, "Precomputed", "Scan", "", 0});
  DownloadWorker = t;
  t->Resume();
}

void TVireldoDownloadList::Upload(const std::string& NewName, const std::string& SymbolText) {
  if (UploadWorker) return;
  auto* t = new TUploadListThread();
  t->NewListName = NewName;
  t->ListNumber = ListId;
  t->ListDate = Date;
  t->SetSymbolText(SymbolText);
  t->RequestId = GlobalProperties()->NextSequenceNumber();
  t->OnTerminate = [this](TMivoThread* done) { UploadDone(static_cast<TUploadListThread*>(done)); };
  LogId = t->RequestId;
  RemoteActions.Log({2, LogId, true, "Precomputed", "Scan", "", 0});
  UploadWorker = t;
  t->Resume();
}

void TVireldoDownloadList::DownloadDone(TDownloadListThread* Worker) {
  Loaded = true;
  DownloadWorker = nullptr;
  // A new download replaces the rows of the one before.
  Results->Clear(false, false);
  for (auto& row : Worker->Rows) Results->AllRows.Add(std::move(row));
  Results->ApplyFilter();
  LogRemoteAction({3, LogId, Worker->Failed, "Precomputed", "Scan", Worker->ErrorMessage, Worker->ErrorCode});
  if (OnLoaded) OnLoaded(this);
  SaveResults();
}

void TVireldoDownloadList::UploadDone(TUploadListThread* Worker) {
  Loaded = true;
  UploadWorker = nullptr;
  LogRemoteAction({3, LogId, Worker->Failed, "Precomputed", "Scan", Worker->ErrorMessage, Worker->ErrorCode});
  if (Worker->ErrorCode == 0 && !Worker->Failed) {
    ScanName = Worker->NewListName;
    DailyCount = Worker->SymbolCount;
  }
  if (OnLoaded) OnLoaded(this);
}

}  // namespace mivo
