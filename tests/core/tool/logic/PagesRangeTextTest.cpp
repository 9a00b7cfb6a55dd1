/*
 * Checks how typed range text is committed against a 12-page project. Each case pairs the text
 * with the range in force, and commit must tell a changed page set from an equal one and from
 * unusable text. The compact text has to match the range's own toString, and parse must accept
 * exactly the texts that commit does not call INVALID.
 */
#include "tool/logic/PagesRangeText.h"

#include <gtest/gtest.h>

namespace folivex::tool {
namespace {

using Kind = PagesRangeText::Commit::Kind;

struct CommitCase {
  const char* text;
  const char* current;
  Kind kind;
  const char* compact;
};

// gtest finds this overload through the parameter's namespace and prints the quoted text for a
// failing case.
void PrintTo(const CommitCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class PagesRangeTextTest : public ::testing::TestWithParam<CommitCase> {};

// A 12-page project.
TEST_P(PagesRangeTextTest, CommitsAgainstThePageCount) {
  const CommitCase& c = GetParam();
  const auto commit = PagesRangeText::commit(c.text, 12, data::PagesRange::valueOf(c.current, 12));
  EXPECT_EQ(commit.kind, c.kind);
  EXPECT_EQ(commit.compactText, c.compact);
  if (c.kind != Kind::INVALID) {
    EXPECT_EQ(commit.range.toString(), c.compact);
  }
  EXPECT_EQ(PagesRangeText::parse(c.text, 12).has_value(), c.kind != Kind::INVALID);
}

// Pages are compared, not spelling, so 3,1,2 over 1-3 is UNCHANGED. Blank text is a valid empty
// range, while 0 and 13 lie just outside 1..12.
INSTANTIATE_TEST_SUITE_P(
    Texts, PagesRangeTextTest,
    ::testing::Values(CommitCase{" 1 - 3 , 7 ", "", Kind::CHANGED, "1-3,7"},
                      CommitCase{"1-3,7", "1-3,7", Kind::UNCHANGED, "1-3,7"},
                      CommitCase{"3,1,2", "1-3", Kind::UNCHANGED, "1-3"},
                      CommitCase{"", "4", Kind::CHANGED, ""},
                      CommitCase{"   ", "", Kind::UNCHANGED, ""},
                      CommitCase{"12", "", Kind::CHANGED, "12"},
                      CommitCase{"0", "", Kind::INVALID, ""},
                      CommitCase{"13", "", Kind::INVALID, ""},
                      CommitCase{"5-3", "", Kind::INVALID, ""},
                      CommitCase{"a", "", Kind::INVALID, ""},
                      CommitCase{"1,,3", "", Kind::INVALID, ""}));

}  // namespace
}  // namespace folivex::tool
