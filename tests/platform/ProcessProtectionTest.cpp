// Core dumps of the program: a child process that turns them off writes no
// core file (its limit reads 0 and it is not dumpable), the debugging setting
// gives them back, and wiped texts keep no byte of what they held.
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/ProcessProtection.h"

namespace mivo::platform {
namespace {

// Runs the step in a child with core dumps allowed as far as the hard limit
// lets; the child's answer: bit 0 soft limit 0, bit 1 not dumpable.
int InChild(bool allow) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    rlimit limit{};
    ::getrlimit(RLIMIT_CORE, &limit);
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_CORE, &limit);
    KeepCoreDumpsOff();
    if (allow) SetCoreDumpsAllowed(true);
    ::getrlimit(RLIMIT_CORE, &limit);
    const int dumpable = ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0);
    ::_exit((limit.rlim_cur == 0 ? 1 : 0) | (dumpable == 0 ? 2 : 0) | (CoreDumpsOff() ? 4 : 0));
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ProcessProtection, CoreDumpsOffUnlessAllowed) {
  rlimit limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_CORE, &limit), 0);
  EXPECT_EQ(InChild(false), 1 | 2 | 4);
  // Given back only as far as the system's hard limit reaches.
  EXPECT_EQ(InChild(true), limit.rlim_max == 0 ? 1 : 0);
}

TEST(ProcessProtection, WipeOverwritesTheWholeBuffer) {
  std::string secret = "PWD=hunter2-and-some-more-text-to-leave-the-small-buffer";
  const std::string longer = secret;
  secret = "PWD=short";  // the capacity still holds the longer text
  const char* data = secret.data();
  const std::size_t capacity = secret.capacity();
  Wipe(secret);
  EXPECT_TRUE(secret.empty());
  EXPECT_EQ(secret.data(), data);
  for (std::size_t i = 0; i < capacity; ++i) EXPECT_EQ(data[i], '\0') << i;
  {
    std::string body = longer;
    const char* kept = body.data();
    const std::size_t size = body.size();
    {
      TWipeOnExit wipe(body);
    }
    for (std::size_t i = 0; i < size; ++i) EXPECT_EQ(kept[i], '\0') << i;
  }
}

}  // namespace
}  // namespace mivo::platform
