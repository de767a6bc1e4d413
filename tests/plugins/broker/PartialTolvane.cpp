// A libTolvane.so that has the logon and nothing of the account's data or
// orders: what an older or damaged shim beside the plug-in looks like.
#include <cstdlib>
#include <cstring>

#include "plugins/shim/TolvaneExports.h"

extern "C" {
__attribute__((visibility("default"))) TWSBool OXWSGetOxSessionWithSource(const char*, const char*, const char*,
                                                                           const char*, char** Reply,
                                                                           int32_t* ReplyLength) {
  static const char kReply[] = "<MyRemotable><NS1:Test id=\"1\"><SessionID>P-1</SessionID></NS1:Test></MyRemotable>";
  *Reply = static_cast<char*>(std::malloc(sizeof kReply));
  std::memcpy(*Reply, kReply, sizeof kReply);
  *ReplyLength = static_cast<int32_t>(sizeof kReply);
  return 1;
}
__attribute__((visibility("default"))) TWSBool WSFreeMemory(char** Buffer, int32_t) {
  if (!Buffer || !*Buffer) return 0;
  std::free(*Buffer);
  *Buffer = nullptr;
  return 1;
}
__attribute__((visibility("default"))) int32_t WSVersion(void) { return 1; }
}
