// What the buttons do: sequences of presses through the headless kit, with
// the input and the history compared byte for byte.
#include <gtest/gtest.h>

#include "kit/kit.h"
#include "session.h"

namespace {

// input and history are the contents of the two controls after the last press, so a row that
// covers several expressions shows only the final input but the whole history.
struct Presses {
  const char* name;
  const char* presses;  // see calctest::press
  std::string input;
  std::string history;
};

// gtest prints a parameter through this operator, so a failure shows the press sequence instead of
// the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const Presses& p) { return os << p.presses; }

// What stands in for a result that is too wide: 99999999999*99999999999 has 22 digits and shows as
// 20 asterisks. Both constants must stay above kCases, which builds strings from them during
// static initialization, in order of definition.
const std::string k20Stars(20, '*');
// The same asterisks after one backspace, which drops the last character just as it does from a
// number.
const std::string k19Stars(19, '*');

// In the press strings C clears the input and B is the backspace. A result stays in the input as
// text and its decimals count: 7/2= leaves 3.50, B cuts that to 3.5, and *2= then gives 7.0, where
// the uncut 3.50*2 gives 7.00. An exact quotient has no decimals (6/3 is 2), while 10/4*4 ends as
// 10.00. Division by zero yields zero, so 1+5/0 is 1.
const Presses kCases[] = {
    {"TwoExpressions", "2+3*4=C7/2=", "3.50", "2+3*4\r\n---> 14\r\n7/2\r\n---> 3.50"},
    {"ExactQuotient", "6/3=", "2", "6/3\r\n---> 2"},
    {"ProductThenQuotient", "10*4/4=", "10", "10*4/4\r\n---> 10"},
    {"InexactQuotientThenProduct", "10/4*4=", "10.00", "10/4*4\r\n---> 10.00"},
    {"ThirdTimesThree", "1/3*3=", "1.00", "1/3*3\r\n---> 1.00"},
    {"DifferenceLeftToRight", "1-2-3=", "-4", "1-2-3\r\n---> -4"},
    {"QuotientLeftToRight", "8/4/2=", "1", "8/4/2\r\n---> 1"},
    {"ProductBeforeSum", "2+3*4-6/3=", "12", "2+3*4-6/3\r\n---> 12"},
    {"NegativeResultStartsTheNext", "2-5=*2=", "-6", "2-5\r\n---> -3\r\n-3*2\r\n---> -6"},
    {"TwoDecimalsTimesInteger", "7/2=*2=", "7.00", "7/2\r\n---> 3.50\r\n3.50*2\r\n---> 7.00"},
    {"OneDecimalTimesInteger", "7/2=B*2=", "7.0", "7/2\r\n---> 3.50\r\n3.5*2\r\n---> 7.0"},
    {"OneDecimalPlusInteger", "7/2=B+1=", "4.5", "7/2\r\n---> 3.50\r\n3.5+1\r\n---> 4.5"},
    {"OneDecimalPlusQuotient", "7/2=B+7/2=", "7.00", "7/2\r\n---> 3.50\r\n3.5+7/2\r\n---> 7.00"},
    {"TrailingPoint", "7/2=BB=", "3", "7/2\r\n---> 3.50\r\n3.\r\n---> 3"},
    {"LeadingZeros", "007+1=", "8", "007+1\r\n---> 8"},
    {"ZeroDivisor", "5/0=", "0", "5/0\r\n---> 0"},
    {"ZeroDivisorInSum", "1+5/0=", "1", "1+5/0\r\n---> 1"},
    {"ZeroDivisorThenDivision", "6/0/3=", "0.00", "6/0/3\r\n---> 0.00"},
    {"ZeroDivisorDeepInSum", "2+1/0/3=", "2.00", "2+1/0/3\r\n---> 2.00"},
    {"BeyondTheIntegerRange", "9223372036854775807+1=", "9223372036854776000",
     "9223372036854775807+1\r\n---> 9223372036854776000"},
    {"LongNumberAlone", "123456789012345678901=", "123456789012345700000",
     "123456789012345678901\r\n---> 123456789012345700000"},
    {"ProductTooWide", "99999999999*99999999999=", k20Stars, "99999999999*99999999999\r\n---> " + k20Stars},
    {"IntegerResultAgain", "14==", "14", "14\r\n---> 14\r\n14\r\n---> 14"},
    {"DecimalResultAgain", "7/2==", "3.50", "7/2\r\n---> 3.50\r\n3.50\r\n---> 3.50"},
    // A negative decimal of ten integer digits shows in full on its own too.
    {"NegativeTenDigitDecimalAgain", "0-2469135781/2==", "-1234567890.50",
     "0-2469135781/2\r\n---> -1234567890.50\r\n-1234567890.50\r\n---> -1234567890.50"},
    {"DigitsAfterAResult", "7*2=5", "145", "7*2\r\n---> 14"},
    {"EmptyInputRefusesEverything", "=+-*/BC", "", ""},
    {"DigitStartsTheInput", "=+9", "9", ""},
    {"OperatorAfterOperator", "5+*", "5+", ""},
    {"EqualsAfterOperator", "5+=", "5+", ""},
    {"BackspaceOnAResult", "7/2=B", "3.5", "7/2\r\n---> 3.50"},
    {"BackspaceToTheInteger", "7/2=BBB", "3", "7/2\r\n---> 3.50"},
    {"BackspaceOnEmpty", "12BBB", "", ""},
    {"ClearKeepsTheHistory", "1+1=C", "", "1+1\r\n---> 2"},
    {"AsterisksRefuseOperatorAndEquals", "99999999999*99999999999=+=", k20Stars,
     "99999999999*99999999999\r\n---> " + k20Stars},
    {"BackspaceOnAsterisks", "99999999999*99999999999=B", k19Stars, "99999999999*99999999999\r\n---> " + k20Stars},
    // Digits after asterisks do not compile: "=" refuses them quietly.
    {"EqualsRefusesWhatDoesNotCompile", "99999999999*99999999999=B5=", k19Stars + "5",
     "99999999999*99999999999\r\n---> " + k20Stars},
    {"ClearAfterRefusedInput", "99999999999*99999999999=B5=C1+1=", "2",
     "99999999999*99999999999\r\n---> " + k20Stars + "\r\n1+1\r\n---> 2"},
};

class Buttons : public testing::TestWithParam<Presses> {};

TEST_P(Buttons, LeaveInputAndHistory) {
  std::string input, history;
  // The driver reads both controls after the last press; the checks below work on these copies
  // once start has returned.
  calctest::start([&] {
    calctest::press(GetParam().presses);
    input = calctest::input();
    history = calctest::history();
  });
  EXPECT_EQ(input, GetParam().input);
  EXPECT_EQ(history, GetParam().history);
  // Refused presses and zero divisors must be quiet too: no row may bring up a message box.
  EXPECT_TRUE(kit::headless::boxes().empty());
}

// The last argument turns each row's name into the test's suffix, so names must be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Presses, Buttons, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The space bar presses the focused button; Tab and Shift+Tab move the focus
// through the enabled controls in creation order.
struct KeyCase {
  const char* name;
  std::vector<const char*> keys;
  const char* focus;
  const char* input;
};

std::ostream& operator<<(std::ostream& os, const KeyCase& c) { return os << c.name; }

// The focus starts on btn1. The disabled text1 comes before it in creation order, so Shift+Tab
// skips that and wraps to btnbackspace, the last control created; a second Shift+Tab reaches
// edit1. In the second row Space presses btn1, btn2 and btn3 in turn, which makes 123. Space on
// btnbackspace with nothing typed leaves the input empty.
const KeyCase kKeyCases[] = {
    {"SpacePressesTheFirstButton", {"Space"}, "btn1", "1"},
    {"TabMovesToTheNextButton", {"Space", "Tab", "Space", "Tab", "Space"}, "btn3", "123"},
    {"ShiftTabWrapsPastTheDisabledInput", {"Shift+Tab", "Space"}, "btnbackspace", ""},
    {"HistoryBoxTakesTheFocus", {"Shift+Tab", "Shift+Tab"}, "edit1", ""},
    {"TabWrapsToTheFirstButton", {"Shift+Tab", "Tab", "Space", "Space"}, "btn1", "11"},
};

class Keys : public testing::TestWithParam<KeyCase> {};

TEST_P(Keys, MoveTheFocusAndPress) {
  std::string focus, input;
  calctest::start([&] {
    // A key is sent to the window and not to a control, so the focus left by the keys before it
    // decides what Space presses.
    for (const char* k : GetParam().keys) kit::headless::key("win1", k);
    focus = kit::headless::focusedControl("win1");
    input = calctest::input();
  });
  EXPECT_EQ(focus, GetParam().focus);
  EXPECT_EQ(input, GetParam().input);
}

INSTANTIATE_TEST_SUITE_P(Keys, Keys, testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
