#pragma once
// The community ratings: the user's ratings of securities, posted to and
// read from the community service, kept in one shared list that windows
// read on the main thread, and the community handle's registration.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "online/MivoThread.h"

namespace mivo {

struct TSymbolRec;

struct TTrelkRating {
  std::int32_t RatingId = 0;
  std::string Symbol, Exchange;
  std::int32_t Occurrence = 0;
  std::int32_t RateBand = 0;
  std::int32_t PeriodId = 0;
  TDateTime EntryDate = 0;
  std::string Comments;  // lines joined by CR LF
  std::int32_t AverageBand = 0;
  std::int32_t Trelkrsid = 0;
  double Trelkrecp = 0, Trelkrs = 0;
  bool Trelkrcl = false, Trelkra = false;
  TDateTime Trelkrped = 0, Trelkrexd = 0, Trelkrcb = 0;
  std::string ErrorText;
};

class TTrelkRatingList {
public:
  std::vector<TTrelkRating> Items;
  int IndexOfSymbol(const std::string& Symbol, const std::string& Exchange, std::int32_t Occurrence) const;
};

// The six rating periods: the dialog's labels and their start and end in
// days after the entry date.
struct TRatingPeriod {
  const char* Label;
  int StartDays, EndDays;
};
const TRatingPeriod& RatingPeriod(int Position);  // 0..5
inline constexpr int kRatingPeriodCount = 6;

// What the ratings ask of the program around them; empty members do nothing.
struct TCommunityHooks {
  std::function<void(std::int32_t Code, const std::string& Text)> NotifyWindows;
  std::function<void()> ShowStartUpWizard;
};
TCommunityHooks& CommunityHooks();

// The base of the community workers: the account and the community handle.
class TTrelkThread : public TMivoThread {
public:
  TTrelkThread();
  std::string CommunityHandle;
};

// A rating post ("AddUpdateRating") and the list request ("GetRatingsList")
// share the reply: the user's ratings. The reply is read into a private
// list on the worker and replaces the shared list's content on the main
// thread, where windows read it.
class TTrelkRatingsThread : public TTrelkThread {
public:
  enum TKind { tkRatingPost, tkRatingsList };
  explicit TTrelkRatingsThread(TKind Kind);
  ~TTrelkRatingsThread() override;

  TKind Kind;
  bool CloseRating = false;
  std::string Comments;  // lines joined by "|"
  TDateTime EntryDate = 0;
  std::string Symbol, Exchange;
  std::int32_t Occurrence = 0;
  std::int32_t RateBand = 0, RatingId = -1, PeriodId = 0;
  bool CurrentRatings = true;
  TTrelkRatingList* List = nullptr;  // the shared list; main thread only

  // The form lines of the request, in order.
  std::vector<std::string> RequestLines() const;
  // Reads a reply into Read (worker side; tests call it directly).
  void ReadReply(const std::string& Reply) { ProcessReply(Reply); }
  TTrelkRatingList Read;

protected:
  void Execute() override;
  void ProcessReply(const std::string& Reply) override;
  void Finished();
};

class TMivoCommunity {
public:
  static TTrelkRatingList& RatingList();
  static void FreeRatingList();
  static void RefreshRatings(const std::string& Symbol, const std::string& Exchange, std::int32_t Occurrence);
  static std::int32_t GetRatingBand(const std::string& Symbol, const std::string& Exchange, std::int32_t Occurrence);
  // "Not Rated" for 0 and for any band outside 1 to 5.
  static std::string RatingBandName(std::int32_t Band);
  static bool EnsureCommunityHandle();
  // Registers the handle (blanks become "|" in the caller's handle too):
  // the account and handle go as form lines of a post, over https only;
  // true only for a reply with "ErrorCode" 0 and no suggested handles. A
  // transport failure, a reply without "ErrorCode" or a request that is not
  // sent (a plain http server, a line break in a value) is a failure with
  // code -1; for the last, Message, when given, receives why.
  static bool SetCommunityHandle(const std::string& Server, const std::string& Account, std::string& Handle,
                                 std::string& SuggestedHandles, std::int32_t& ErrorCode,
                                 std::string* Message = nullptr);
};

// The entry date as the service reads it: days since 30 December 1899 in
// the shortest number text, "." as the decimal separator.
std::string EntryDateText(TDateTime Date);

}  // namespace mivo
