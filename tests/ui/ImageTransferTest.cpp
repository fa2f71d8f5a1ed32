// How the windowed programs ask Qt to send repaints to an X server: set when
// the environment does not say, and a user's own setting wins.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QtGlobal>

#include <optional>
#include <string>

#include "varnel/ui/ImageTransfer.h"

namespace {

constexpr char kName[] = "QT_XCB_NO_MITSHM";

std::optional<QByteArray> Value() {
  if (!qEnvironmentVariableIsSet(kName)) return std::nullopt;
  return qgetenv(kName);
}

void SetValue(const std::optional<QByteArray>& value) {
  if (value) {
    qputenv(kName, *value);
  } else {
    qunsetenv(kName);
  }
}

TEST(ChooseImagesThroughTheConnection, SetsOnlyWhatTheUserLeftUnsaid) {
  struct Case {
    std::optional<QByteArray> user;  // the environment the program is started in
    std::optional<QByteArray> after;
    bool chosenHere;
  } const cases[] = {
      {std::nullopt, QByteArray("1"), true},
      {QByteArray("1"), QByteArray("1"), false},
      // Set to anything, even "0" or nothing, the variable turns shared memory
      // off in Qt: the user's value is kept as it stands.
      {QByteArray("0"), QByteArray("0"), false},
      {QByteArray(""), QByteArray(""), false},
  };
  const std::optional<QByteArray> outside = Value();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user ? c.user->toStdString() : std::string("(unset)"));
    SetValue(c.user);
    EXPECT_EQ(varnel::ui::ChooseImagesThroughTheConnection(), c.chosenHere);
    EXPECT_EQ(Value(), c.after);
    // Asked again (a second start in one process): the value stays.
    EXPECT_FALSE(varnel::ui::ChooseImagesThroughTheConnection());
    EXPECT_EQ(Value(), c.after);
  }
  SetValue(outside);
}

}  // namespace
