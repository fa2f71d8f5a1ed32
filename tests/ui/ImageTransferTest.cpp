// How the windowed programs ask Qt to send repaints to an X server: a user's
// own setting wins, and what the program set does not outlive the start.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QtGlobal>

#include <optional>

#include "varnel/ui/ImageTransfer.h"

namespace {

using varnel::ui::ImagesThroughTheConnection;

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

TEST(ImagesThroughTheConnection, SetsOnlyWhatTheUserLeftUnsaidAndTakesItBack) {
  struct Case {
    std::optional<QByteArray> user;  // the environment the program is started in
    std::optional<QByteArray> during;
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
    {
      ImagesThroughTheConnection images;
      EXPECT_EQ(images.chosenHere(), c.chosenHere);
      EXPECT_EQ(Value(), c.during);
      images.Release();
      EXPECT_EQ(Value(), c.user);
      EXPECT_FALSE(images.chosenHere());
      // Released twice (and once more on leaving): the user's value stays.
      images.Release();
      EXPECT_EQ(Value(), c.user);
    }
    EXPECT_EQ(Value(), c.user);
    // Never released: leaving the scope takes back what was set.
    { ImagesThroughTheConnection images; }
    EXPECT_EQ(Value(), c.user);
  }
  SetValue(outside);
}

}  // namespace
