// The program looks for a display before Qt does, so that a start without one
// ends with a plain line instead of Qt's abort.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/process/display_check.h"

namespace {

// Sets (or, with null, removes) an environment variable for one test's scope.
class ScopedEnvironment {
public:
  ScopedEnvironment(const char *Name, const char *Value) : Name_(Name) {
    const char *old = std::getenv(Name);
    Had_ = old != nullptr;
    if (Had_)
      Old_ = old;
    if (Value)
      setenv(Name, Value, 1);
    else
      unsetenv(Name);
  }
  ~ScopedEnvironment() {
    if (Had_)
      setenv(Name_, Old_.c_str(), 1);
    else
      unsetenv(Name_);
  }

private:
  const char *Name_;
  bool Had_ = false;
  std::string Old_;
};

std::optional<int> Check(std::vector<std::string> Arguments) {
  std::vector<char *> argv;
  static char program[] = "tz4panel";
  argv.push_back(program);
  for (std::string &a : Arguments)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  return RefuseWithoutDisplay(static_cast<int>(argv.size()) - 1, argv.data());
}

}  // namespace

TEST(DisplayCheck, LocalDisplayNamesAreRead) {
  EXPECT_EQ(LocalDisplayNumber(":0"), 0);
  EXPECT_EQ(LocalDisplayNumber(":12.1"), 12);
  EXPECT_EQ(LocalDisplayNumber("unix:3"), 3);
  EXPECT_EQ(LocalDisplayNumber("otherhost:0"), -1) << "a remote display is Qt's to judge";
  EXPECT_EQ(LocalDisplayNumber(":"), -1);
  EXPECT_EQ(LocalDisplayNumber(":x"), -1);
  EXPECT_EQ(LocalDisplayNumber("0"), -1);
}

TEST(DisplayCheck, WithoutAnyDisplayTheProgramEndsWithStatusOne) {
  ScopedEnvironment platform("QT_QPA_PLATFORM", nullptr);
  ScopedEnvironment wayland("WAYLAND_DISPLAY", nullptr);
  {
    ScopedEnvironment display("DISPLAY", nullptr);
    EXPECT_EQ(Check({}), 1);
    EXPECT_EQ(Check({"-platform", "offscreen"}), std::nullopt) << "the user's choice";
    ScopedEnvironment chosen("QT_QPA_PLATFORM", "offscreen");
    EXPECT_EQ(Check({}), std::nullopt);
  }
  {
    // No X server listens on this number.
    ScopedEnvironment display("DISPLAY", ":987");
    EXPECT_EQ(Check({}), 1);
    ScopedEnvironment onWayland("WAYLAND_DISPLAY", "wayland-0");
    EXPECT_EQ(Check({}), std::nullopt) << "Wayland is Qt's to judge";
  }
}
