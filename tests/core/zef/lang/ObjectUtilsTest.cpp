/*
 * Tests small argument checks that hand the checked value back, so they can be used inside an
 * expression. The range and predicate checks fail with one fixed message, while the null check
 * puts the argument's name into its message. Type, identity and ownership of the value must
 * survive the passage.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>

#include "zef/lang/ObjectUtils.h"

namespace folivex::zef::lang {
namespace {

// The widest signed type is used so that the cases can reach both ends of the 64-bit range.
struct RangeCase {
  long long value;
  long long lower;
  long long upper;
  bool accepted;
};

std::ostream& operator<<(std::ostream& out, const RangeCase& c) {
  return out << c.value << " in [" << c.lower << ", " << c.upper << "]";
}

class CheckRangeTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(CheckRangeTest, AcceptsInclusiveBoundsOnly) {
  const RangeCase& c = GetParam();
  if (c.accepted) {
    // On success the value itself is returned, not merely a yes or no.
    EXPECT_EQ(ObjectUtils::checkRange(c.value, c.lower, c.upper), c.value);
  } else {
    try {
      ObjectUtils::checkRange(c.value, c.lower, c.upper);
      // Runs only if the check returned normally, and names the range that let the value through.
      FAIL() << c.value << " accepted in [" << c.lower << ", " << c.upper << "]";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "The validated expression is false");
    }
  }
}

// The last two cases sit at the ends of the type: an implementation that computed upper + 1 or
// lower - 1 would overflow there. An upper bound below the lower one is no error of its own; it
// simply admits no value.
INSTANTIATE_TEST_SUITE_P(Pages, CheckRangeTest,
                         ::testing::Values(RangeCase{0, 1, 10, false}, RangeCase{1, 1, 10, true},
                                           RangeCase{10, 1, 10, true}, RangeCase{11, 1, 10, false},
                                           RangeCase{5, 1, 10, true}, RangeCase{-1, 1, 10, false},
                                           // An empty document: no page number is valid.
                                           RangeCase{1, 1, 0, false}, RangeCase{0, 1, 0, false},
                                           RangeCase{LLONG_MAX, 1, LLONG_MAX, true},
                                           RangeCase{LLONG_MIN, LLONG_MIN + 1, 0, false}));

TEST(CheckRangeTest, KeepsTheCallersIntegerType) {
  // Decided at compile time: an int goes in and an int comes out, without widening.
  static_assert(std::is_same_v<decltype(ObjectUtils::checkRange(3, 1, 5)), int>);
  std::size_t count = 4;
  // The bounds may have other integer types than the value, here an int and a std::size_t.
  EXPECT_EQ(ObjectUtils::checkRange(std::size_t{4}, 1, count), 4u);
}

TEST(CheckValueTest, ReturnsTheValueOrFailsWithTheFixedMessage) {
  EXPECT_EQ(ObjectUtils::checkValue(std::string("abc"), [](const std::string& s) { return !s.empty(); }), "abc");
  // The predicate receives the value in its own type, so the check is not tied to strings.
  EXPECT_EQ(ObjectUtils::checkValue(2.5, [](double d) { return d > 0; }), 2.5);
  try {
    ObjectUtils::checkValue(std::string(), [](const std::string& s) { return !s.empty(); });
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "The validated expression is false");
  }
}

TEST(RequireNonNullTest, NamesTheMissingArgument) {
  int value = 7;
  int* present = &value;
  // The very same pointer is returned, not one to a copy.
  EXPECT_EQ(ObjectUtils::requireNonNull(present, "present"), &value);
  EXPECT_EQ(*ObjectUtils::requireNonNull(std::optional<int>(0), "zero"), 0);  // empty, not false

  // Runs a call that must fail and compares the whole message. The call is a generic parameter
  // because each lambda passed in has its own type.
  auto expectNullMessage = [](auto&& call, const char* message) {
    try {
      call();
      FAIL() << "no failure for " << message;
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), message);
    }
  };
  // The cast gives the null a pointer type; a bare nullptr would have a type of its own.
  expectNullMessage([] { ObjectUtils::requireNonNull(static_cast<int*>(nullptr), "xStream"); },
                    "xStream is marked non-null but is null");
  expectNullMessage([] { ObjectUtils::requireNonNull(std::shared_ptr<int>(), "executorService"); },
                    "executorService is marked non-null but is null");
  expectNullMessage([] { ObjectUtils::requireNonNull(std::optional<std::string>(), "title"); },
                    "title is marked non-null but is null");
}

TEST(RequireNonNullTest, PassesOwnershipThrough) {
  auto owned = std::make_unique<int>(3);
  // A unique_ptr cannot be copied, so this compiles only if the check takes the pointer by move
  // and moves it out again.
  std::unique_ptr<int> moved = ObjectUtils::requireNonNull(std::move(owned), "owned");
  ASSERT_TRUE(moved);
  EXPECT_EQ(*moved, 3);
}

}  // namespace
}  // namespace folivex::zef::lang
