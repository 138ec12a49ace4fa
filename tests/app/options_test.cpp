// The command line.
#include <gtest/gtest.h>

#include "app/options.h"

namespace {

TEST(OptionsTest, ReadsEveryFlag) {
  const auto r = app::parse_options({"--headless", "--frames", "10", "--fixed-dt", "0.02", "--seed", "9", "--data-dir",
                                     "/tmp/x", "--scene", "3", "--windowed", "--gles"});
  // Stops the test on a parse error, because frames and fixed_dt are dereferenced below and
  // reading an optional that holds no value is undefined.
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.options.headless);
  EXPECT_TRUE(r.options.windowed);
  EXPECT_TRUE(r.options.gles);
  EXPECT_EQ(*r.options.frames, 10);
  EXPECT_DOUBLE_EQ(*r.options.fixed_dt, 0.02);
  EXPECT_EQ(r.options.seed, 9u);
  EXPECT_EQ(r.options.data_dir, "/tmp/x");
  EXPECT_EQ(r.options.scene, 3);
}

TEST(OptionsTest, RejectsUnknownFlagsAndBadValues) {
  // The rows cover an unknown flag, a flag with its value left off, text where a number belongs,
  // and numbers out of range. "nan" has its own row because it compares false with everything, so
  // a plain "not above zero" check would let it through.
  const std::vector<std::vector<std::string>> bad = {
      {"--fly"},          {"--frames"},        {"--frames", "ten"}, {"--frames", "-1"}, {"--fixed-dt", "0"},
      {"--fixed-dt", "nan"}, {"--scene", "5"}, {"--scene", "x"},    {"--seed", "-3"},   {"--data-dir", ""},
  };
  for (const auto& args : bad) EXPECT_NE(app::parse_options(args).error, "") << args[0];
}

// A replay plays what its recording holds: anything that would change the run is refused.
TEST(OptionsTest, RecordAndReplayTakeAFileAndAReplayNothingThatChangesTheRun) {
  // A seed is accepted beside --record, while the same flag beside --replay is among the refused
  // rows below.
  const auto rec = app::parse_options({"--record", "run.rvn", "--seed", "4"});
  ASSERT_EQ(rec.error, "");
  EXPECT_EQ(rec.options.record, "run.rvn");
  const auto rep = app::parse_options({"--replay", "run.rvn", "--windowed", "--data-dir", "/tmp/r", "--screenshot", "a.png"});
  ASSERT_EQ(rep.error, "");
  EXPECT_EQ(rep.options.replay, "run.rvn");
  // After the rows with no file name, each one adds a single flag to a replay, so the refusal is
  // down to that flag.
  const std::vector<std::vector<std::string>> bad = {
      {"--record"}, {"--replay", ""}, {"--replay", "r", "--seed", "1"}, {"--replay", "r", "--script", "s"},
      {"--replay", "r", "--record", "x"}, {"--replay", "r", "--fixed-dt", "0.1"}, {"--replay", "r", "--frames", "9"},
      {"--replay", "r", "--aim-assist"}, {"--replay", "r", "--scene", "2"}, {"--replay", "r", "--shots", "d"},
  };
  // Nearly every row starts with --replay, so the last word tells a failing row apart better than
  // the first.
  for (const auto& args : bad) EXPECT_NE(app::parse_options(args).error, "") << args.back();
}

}  // namespace
