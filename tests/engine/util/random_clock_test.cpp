// The random source and date text.
#include <gtest/gtest.h>

#include <set>

#include "engine/util/clock.h"
#include "engine/util/random.h"

namespace {

// The fixed seed makes the run repeatable, and 2000 draws over the 14 values 1 to 14 leave
// practically no chance of missing one.
TEST(RandomTest, IntegerRangeExcludesMaxAndCoversEveryValue) {
  engine::Random r(7);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int v = r.range(1, 15);
    ASSERT_GE(v, 1);
    ASSERT_LT(v, 15);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 14u);
  // An empty or reversed range gives its lower argument back.
  EXPECT_EQ(r.range(5, 5), 5);
  EXPECT_EQ(r.range(5, 2), 5);
}

TEST(RandomTest, SameSeedSameSequenceAndReplaceable) {
  engine::Random a(42), b(42);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(a.next_u32(), b.next_u32());
  // The replacement feeds the raw 32 bits, so the smallest and largest inputs must map to 0 and
  // 15, never 16.
  a.replace([] { return 0u; });
  EXPECT_EQ(a.range(0, 16), 0);
  a.replace([] { return 0xFFFFFFFFu; });
  EXPECT_EQ(a.range(0, 16), 15);
  for (int i = 0; i < 200; ++i) {
    const auto p = b.inside_unit_sphere();
    ASSERT_LE(glm::dot(p, p), 1.0f);
  }
}

TEST(DateTest, ParsesOnlyTheExactPattern) {
  const auto d = engine::parse_date_exact("2026-12-23", "yyyy-MM-dd");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->year, 2026);
  EXPECT_EQ(d->month, 12);
  EXPECT_EQ(d->day, 23);
  for (const char* bad : {"2026-1-23", "2026-12-23 ", "26-12-23", "2026/12/23", "2026-13-01", "2026-02-30", "", "yyyy-MM-dd",
                          "2026-12-2x"}) {
    EXPECT_FALSE(engine::parse_date_exact(bad, "yyyy-MM-dd")) << bad;
  }
  // 2024 is a leap year, so the day is checked against the real calendar.
  EXPECT_TRUE(engine::parse_date_exact("2024-02-29", "yyyy-MM-dd"));
  // Month and day are padded with zeros.
  EXPECT_EQ(engine::format_date({2027, 1, 5, 23, 59, 0}, "yyyy-MM-dd"), "2027-01-05");
}

}  // namespace
