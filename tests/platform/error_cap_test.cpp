// The printed content error report: at most a fixed number of lines per
// file, then how many more that file had.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/runner.h"

namespace kestrin {
namespace {

TEST(ErrorCapTest, EachFileShowsItsFirstErrorsThenHowManyMore) {
  std::vector<std::string> errors;
  for (int i = 1; i <= 120; ++i) errors.push_back("levels/big.txt:" + std::to_string(i) + ": bad line");
  errors.push_back("scenes/game.json: /objects/0: bad");
  for (int i = 1; i <= 51; ++i) errors.push_back("levels/two.txt:" + std::to_string(i) + ": bad");

  const auto shown = CapErrorsPerFile(errors, 50);
  ASSERT_EQ(shown.size(), 50u + 1u + 50u + 2u);
  EXPECT_EQ(shown[0], "levels/big.txt:1: bad line");
  EXPECT_EQ(shown[49], "levels/big.txt:50: bad line");
  EXPECT_EQ(shown[50], "scenes/game.json: /objects/0: bad");
  EXPECT_EQ(shown[100], "levels/two.txt:50: bad");
  EXPECT_EQ(shown[101], "levels/big.txt: 70 more errors not shown");
  EXPECT_EQ(shown[102], "levels/two.txt: 1 more error not shown");
}

// A checker that capped its own list hands over a summary line; the report
// adds it to what other checkers found in the same file.
TEST(ErrorCapTest, ACheckersOwnSummaryAddsToTheFilesCount) {
  std::vector<std::string> errors;
  for (int i = 1; i <= 50; ++i) errors.push_back("levels/big.txt:" + std::to_string(i) + ": bad");
  errors.push_back("levels/big.txt: 1000 more errors not shown");
  errors.push_back("levels/big.txt:7: cannot be created");
  errors.push_back("levels/big.txt: more errors not shown, but not a summary");

  const auto shown = CapErrorsPerFile(errors, 50);
  ASSERT_EQ(shown.size(), 51u);
  EXPECT_EQ(shown[49], "levels/big.txt:50: bad");
  EXPECT_EQ(shown[50], "levels/big.txt: 1002 more errors not shown");
  EXPECT_EQ(CapErrorsPerFile({"a.txt:1: x", "a.txt: 1 more error not shown"}, 50),
            (std::vector<std::string>{"a.txt:1: x", "a.txt: 1 more error not shown"}));
}

TEST(ErrorCapTest, FilesWithinTheCapAreShownWhole) {
  const std::vector<std::string> errors = {"a.json: x", "b.txt:3: y", "a.json: z"};
  EXPECT_EQ(CapErrorsPerFile(errors, 2), errors);
  EXPECT_EQ(CapErrorsPerFile({}, 50), std::vector<std::string>{});
}

}  // namespace
}  // namespace kestrin
