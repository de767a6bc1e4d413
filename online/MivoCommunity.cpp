#include "online/MivoCommunity.h"

#include <mutex>

#include "base/Dialogs.h"
#include "base/Formatting.h"
#include "base/MainThreadDispatcher.h"
#include "core/ComUtils.h"
#include "core/GeneralUtils.h"
#include "core/MivoUtils.h"
#include "online/EventPump.h"
#include "platform/Http.h"
#include "settings/MIVOKelvarnSettings.h"

namespace mivo {

namespace {

const TRatingPeriod kPeriods[kRatingPeriodCount] = {
    {"2 - 3 Weeks", 14, 21},    {"3 - 4 Weeks", 21, 28},    {"1 - 3 Months", 28, 91},
    {"3 - 6 Months", 91, 182},  {"6 - 9 Months", 182, 273}, {"9 - 12 Months", 273, 364}};

std::unique_ptr<TTrelkRatingList> gRatings;

constexpr const char* kCommunityScript = "MivoDeskCommunityWebServerP";

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

TDateTime StrToDateTime(const std::string& text) {
  TDateTime out = 0;
  if (!TryStrToDateTime(text, out)) throw Exception("'" + text + "' is not a valid date and time");
  return out;
}

}  // namespace

const TRatingPeriod& RatingPeriod(int Position) {
  return kPeriods[Position < 0 ? 0 : Position >= kRatingPeriodCount ? kRatingPeriodCount - 1 : Position];
}

TCommunityHooks& CommunityHooks() {
  static TCommunityHooks hooks;
  return hooks;
}

int TTrelkRatingList::IndexOfSymbol(const std::string& Symbol, const std::string& Exchange,
                                    std::int32_t Occurrence) const {
  for (std::size_t i = 0; i < Items.size(); ++i)
    if (Items[i].Symbol == Symbol && Items[i].Exchange == Exchange && Items[i].Occurrence == Occurrence)
      return static_cast<int>(i);
  return -1;
}

std::string EntryDateText(TDateTime Date) {
  TFormatSettings fs = TFormatSettings::Default();
  fs.DecimalSeparator = '.';
  return FloatToStr(Date, fs);
}

// --- the workers --------------------------------------------------------------

TTrelkThread::TTrelkThread() : TMivoThread(WithRequestId) {
  if (TMIVOKelvarnSettings* s = KelvarnSettings()) {
    AccountName = s->GetLoginID(true);
    CommunityHandle = s->GetCommunityHandle();
  }
}

TTrelkRatingsThread::TTrelkRatingsThread(TKind kind) : Kind(kind) {
  URL = ServiceURL(ServerAddress, kCommunityScript, Kind == tkRatingPost ? "AddUpdateRating" : "GetRatingsList",
                   true);
  OnTerminate = [](TMivoThread* t) { static_cast<TTrelkRatingsThread*>(t)->Finished(); };
}

TTrelkRatingsThread::~TTrelkRatingsThread() { StopThread(); }

std::vector<std::string> TTrelkRatingsThread::RequestLines() const {
  std::vector<std::string> lines = {"AccountName=" + AccountName, "CommunityHandle=" + CommunityHandle,
                                    "Symbol=" + Symbol, "Exchange=" + Exchange,
                                    "Occurrence=" + IntToStr(Occurrence)};
  if (Kind == tkRatingsList) {
    lines.push_back(std::string("CurrentRatings=") + (CurrentRatings ? "true" : "false"));
    return lines;
  }
  lines.push_back("RatingID=" + IntToStr(RatingId));
  lines.push_back("RateBandID=" + IntToStr(RateBand));
  lines.push_back("RatingPeriodID=" + IntToStr(PeriodId));
  lines.push_back("Comments=" + Comments);
  lines.push_back("EntryDate=" + EntryDateText(EntryDate));
  lines.push_back(std::string("CloseRating=") + (CloseRating ? "true" : "false"));
  return lines;
}

void TTrelkRatingsThread::Execute() {
  Failed = true;
  ErrorCode = 0;
  ErrorMessage.clear();
  const TRemoteActionEntry start{2, RequestId, true, "Ratings", "TRELK", "", 0};
  TMainThreadDispatcher::Instance().Post([start] { LogRemoteAction(start); });
  const std::vector<std::string> lines = RequestLines();
  for (const std::string& line : lines)
    if (HasLineBreak(line)) {
      ErrorCode = -1;
      ErrorMessage = "A field of the rating holds a line break; the request was not sent.";
      return;
    }
  std::string replyText;
  try {
    platform::THttpReply reply = PostLines(lines);
    ErrorCode = static_cast<std::int32_t>(StrToIntNaN(reply.Header("ErrorCode")));
    if (ErrorCode == 0) {
      TComUtils::DecompressStream(reply.Body);
      replyText = std::move(reply.Body);
    } else {
      ErrorMessage = reply.Header("ErrorMessage");
    }
  } catch (const std::exception& e) {
    HandleError(e);
    return;
  }
  if (!replyText.empty()) ProcessReply(replyText);
}

void TTrelkRatingsThread::ProcessReply(const std::string& reply) {
  if (reply.empty()) return;
  platform::TXmlParser parser;
  BeginWalk(parser, reply);
  const TParserReset reset{Parser};
  TTrelkRatingList read;
  TTrelkRating rating;
  bool open = false;
  auto fill = [&](const std::string& text) {
    if (!open) return;
    const int tag = TComUtils::TagIndex(ElementName());
    try {
      switch (tag) {
        case 375: rating.RatingId = static_cast<std::int32_t>(StrToInt(text)); break;
        case 0: rating.Symbol = text; break;
        case 1: rating.Exchange = text; break;
        case 2: rating.Occurrence = static_cast<std::int32_t>(StrToInt(text)); break;
        case 376: rating.RateBand = static_cast<std::int32_t>(StrToInt(text)); break;
        case 377: rating.PeriodId = static_cast<std::int32_t>(StrToInt(text)); break;
        case 383: rating.EntryDate = StrToDateTime(text); break;
        case 379: rating.Comments = ReplaceAll(text, "|", "\r\n"); break;
        case 405: rating.AverageBand = static_cast<std::int32_t>(StrToInt(text)); break;
        case 382: rating.Trelkrsid = static_cast<std::int32_t>(StrToInt(text)); break;
        case 378: rating.Trelkrecp = StrToFloatNaN(text); break;
        case 387: rating.Trelkrs = StrToFloatNaN(text); break;
        case 380: rating.Trelkrcl = ParseBoolean(text, true); break;
        case 381: rating.Trelkra = ParseBoolean(text, true); break;
        case 384: rating.Trelkrped = StrToDateTime(text); break;
        case 385: rating.Trelkrexd = StrToDateTime(text); break;
        case 386: rating.Trelkrcb = StrToDateTime(text); break;
        case 11: rating.ErrorText = text; break;
        default: break;
      }
    } catch (const std::exception&) {
      rating.ErrorText = "Convert Error";
    }
  };
  while (NextPart(parser)) {
    switch (parser.CurPartType()) {
      case platform::ptStartTag:
      case platform::ptEmptyTag:
        if (parser.CurName() == "r") {
          rating = TTrelkRating();
          open = true;
        }
        if (parser.CurPartType() == platform::ptEmptyTag && parser.CurName() == "r") {
          read.Items.push_back(rating);
          open = false;
        }
        break;
      case platform::ptContent:
      case platform::ptCData: fill(parser.CurContent()); break;
      case platform::ptEndTag:
        if (parser.CurName() == "r" && open) {
          if (rating.ErrorText.empty()) read.Items.push_back(rating);
          open = false;
        }
        break;
      default: break;
    }
  }
  if (EndWalk(parser)) {
    Read = std::move(read);
    Failed = false;
  }
}

void TTrelkRatingsThread::Finished() {
  LogRemoteAction({3, RequestId, Failed, "Ratings", "TRELK", ErrorMessage, ErrorCode});
  // A reply that was read replaces the list's content; a failure leaves it.
  if (!Failed && List) List->Items = std::move(Read.Items);
  if (CommunityHooks().NotifyWindows)
    CommunityHooks().NotifyWindows(240, Symbol + ";" + Exchange + ";" + IntToStr(Occurrence));
}

// --- the class operations -------------------------------------------------------

TTrelkRatingList& TMivoCommunity::RatingList() {
  if (!gRatings) gRatings = std::make_unique<TTrelkRatingList>();
  return *gRatings;
}

void TMivoCommunity::FreeRatingList() { gRatings.reset(); }

void TMivoCommunity::RefreshRatings(const std::string& Symbol, const std::string& Exchange, std::int32_t Occurrence) {
  auto* t = new TTrelkRatingsThread(TTrelkRatingsThread::tkRatingsList);
  t->Symbol = Symbol;
  t->Exchange = Exchange;
  t->Occurrence = Occurrence;
  t->CurrentRatings = true;
  t->List = &RatingList();
  t->Resume();
}

std::int32_t TMivoCommunity::GetRatingBand(const std::string& Symbol, const std::string& Exchange,
                                           std::int32_t Occurrence) {
  const TTrelkRatingList& list = RatingList();
  const int i = list.IndexOfSymbol(Symbol, Exchange, Occurrence);
  return i < 0 ? 0 : list.Items[static_cast<std::size_t>(i)].RateBand;
}

std::string TMivoCommunity::RatingBandName(std::int32_t Band) {
  static const char* const names[] = {"Not Rated", "Strong Sell", "Sell", "Hold", "Buy", "Strong Buy"};
  return Band >= 0 && Band <= 5 ? names[Band] : names[0];
}

bool TMivoCommunity::EnsureCommunityHandle() {
  TMIVOKelvarnSettings* s = KelvarnSettings();
  if (!s) return false;
  if (!s->GetCommunityHandle().empty()) return true;
  if (MessageDlg("You have not created a handle for the Mivo Desk Community.\rYou need to do this before rating a "
                 "chart. Would you like to do this now?",
                 mtInformation, {mbYes, mbNo}) == mrYes &&
      CommunityHooks().ShowStartUpWizard)
    CommunityHooks().ShowStartUpWizard();
  return !s->GetCommunityHandle().empty();
}

bool TMivoCommunity::SetCommunityHandle(const std::string& Server, const std::string& Account, std::string& Handle,
                                        std::string& SuggestedHandles, std::int32_t& ErrorCode,
                                        std::string* Message) {
  ErrorCode = 0;
  SuggestedHandles.clear();
  if (Message) Message->clear();
  for (char& c : Handle)
    if (c == ' ') c = '|';
  auto notSent = [&](const std::string& why) {
    ErrorCode = -1;
    if (Message) *Message = why;
    return false;
  };
  if (TMivoThread::HasLineBreak(Account) || TMivoThread::HasLineBreak(Handle))
    return notSent("The login or the handle holds a line break; the request was not sent.");
  const std::string url = TMivoThread::ServiceURL(Server, kCommunityScript, "SetCommunityHandle?", true);
  try {
    platform::RequireHttps(url, TMivoThread::kServersSetting);
  } catch (const std::exception& e) {
    return notSent(e.what());
  }
  try {
    platform::THttpSettings settings;
    settings.ReadTimeoutMs = TMivoThread::DefaultReadTimeoutMs;
    const std::string body = TMivoThread::JoinLines({"AccountName=" + Account, "CommunityHandle=" + Handle});
    platform::THttpReply reply;
    TEventPump::RunBeside([&] { reply = platform::THttpClient(settings).PostRaw(url, body); });
    std::int64_t code = 0;
    if (reply.Status >= 400 || !reply.HasHeader("ErrorCode") || !TryStrToInt(Trim(reply.Header("ErrorCode")), code)) {
      ErrorCode = -1;
      return false;
    }
    ErrorCode = static_cast<std::int32_t>(code);
    if (reply.HasHeader("CommunityHandle")) Handle = reply.Header("CommunityHandle");
    SuggestedHandles = reply.Header("SuggestedHandles");
  } catch (const std::exception&) {
    ErrorCode = -1;
    return false;
  }
  return ErrorCode == 0 && SuggestedHandles.empty();
}

}  // namespace mivo
