/*
 * Checks how records become JSON text and come back. A record type lists its keys and member
 * pointers in fields(), and write_record and read_record both work from that list, so Profile and
 * Slot stand in for real saves. Reading gives either a record or an error text that says where the
 * problem is, and tests look at the result before taking its value. The tests go from exact
 * output, through random round trips and lenient input, to malformed and mutated text. The last
 * one goes beneath the records to JsonDocument and its limits.
 */
#include "engine/persist/json_record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using engine::Color;
using engine::Quat;
using engine::Vec2;
using engine::Vec3;

// A record nested in Profile::slots, so lists of records and error paths such as slots[0].ammo are
// covered too.
struct Slot {
  std::string name;
  int ammo = 0;
  static constexpr auto fields() { return std::tuple{engine::field("name", &Slot::name), engine::field("ammo", &Slot::ammo)}; }
  friend bool operator==(const Slot&, const Slot&) = default;
};

// Shaped like the player and weapon save records, with every field type the reader knows.
struct Profile {
  // Several defaults differ from zero, so a key missing from the input can be told apart from a
  // member that was merely zeroed.
  int health = 100;
  bool useConsumeSystem = true;
  float hydratationSubstractionRate = 3.0f;
  float hydratationTimer = 0;
  Vec3 playerPosition{};
  Quat playerRotation{0, 0, 0, 0};
  Vec2 targetDirection{};
  int money = 0;
  int rank = 1;
  std::vector<std::string> itemNames;
  std::vector<int> ammoCount;
  // The blue part is 225 / 255, which is written as 0.88235295.
  Color primaryColor = Color::from_bytes(255, 255, 225);
  std::string primaryWeaponString;
  std::vector<Slot> slots;

  // The order here is the order of keys in the output. A member left out of the list would be
  // neither written nor read, while operator== would still compare it.
  static constexpr auto fields() {
    return std::tuple{engine::field("health", &Profile::health),
                      engine::field("useConsumeSystem", &Profile::useConsumeSystem),
                      engine::field("hydratationSubstractionRate", &Profile::hydratationSubstractionRate),
                      engine::field("hydratationTimer", &Profile::hydratationTimer),
                      engine::field("playerPosition", &Profile::playerPosition),
                      engine::field("playerRotation", &Profile::playerRotation),
                      engine::field("targetDirection", &Profile::targetDirection),
                      engine::field("money", &Profile::money),
                      engine::field("rank", &Profile::rank),
                      engine::field("itemNames", &Profile::itemNames),
                      engine::field("ammoCount", &Profile::ammoCount),
                      engine::field("primaryColor", &Profile::primaryColor),
                      engine::field("primaryWeaponString", &Profile::primaryWeaponString),
                      engine::field("slots", &Profile::slots)};
  }
  // Compares floats by value, so NaN would never match itself; the random round trip below
  // therefore uses finite floats only.
  friend bool operator==(const Profile&, const Profile&) = default;
};

std::string float_text(float f) {
  std::string out;
  engine::detail::append_float(out, f);
  return out;
}

std::string string_text(std::string_view s) {
  std::string out;
  engine::detail::append_string(out, s);
  return out;
}

TEST(JsonRecord, WritesOneLineWithKeysInDeclarationOrder) {
  Profile p;
  p.playerPosition = {1.5f, -2, 0};
  p.playerRotation.w = 1;
  p.money = 250;
  p.itemNames = {"Water", "Canned \"Beans\""};
  p.ammoCount = {30, -1};
  p.primaryWeaponString = "AK47";
  p.slots = {{"Knife", 0}};
  // The whole text is compared, so key order, the absence of spaces and the ".0" on whole floats
  // are all fixed by this test.
  EXPECT_EQ(engine::write_record(p),
            "{\"health\":100,\"useConsumeSystem\":true,\"hydratationSubstractionRate\":3.0,\"hydratationTimer\":0.0,"
            "\"playerPosition\":{\"x\":1.5,\"y\":-2.0,\"z\":0.0},\"playerRotation\":{\"x\":0.0,\"y\":0.0,\"z\":0.0,\"w\":1.0},"
            "\"targetDirection\":{\"x\":0.0,\"y\":0.0},\"money\":250,\"rank\":1,"
            "\"itemNames\":[\"Water\",\"Canned \\\"Beans\\\"\"],\"ammoCount\":[30,-1],"
            "\"primaryColor\":{\"r\":1.0,\"g\":1.0,\"b\":0.88235295,\"a\":1.0},\"primaryWeaponString\":\"AK47\","
            "\"slots\":[{\"name\":\"Knife\",\"ammo\":0}]}");
}

TEST(JsonRecord, FloatsAreShortestTextAndAlwaysLookLikeFloats) {
  struct Case {
    float value;
    const char* text;
  };
  // Shortest means the fewest digits that still give the same float: 0.1f is not exactly 0.1, yet
  // "0.1" reads back to it. Whole numbers get ".0", as in "16777216.0", but "1e+20" needs none
  // because the exponent already marks a float. NaN becomes zero, and negative infinity becomes
  // the lowest finite float.
  const Case cases[] = {
      {3.0f, "3.0"},
      {0.0f, "0.0"},
      {-0.0f, "-0.0"},
      {0.1f, "0.1"},
      {225 / 255.0f, "0.88235295"},
      {16777216.0f, "16777216.0"},
      {1e20f, "1e+20"},
      {std::numeric_limits<float>::max(), "3.4028235e+38"},
      {std::numeric_limits<float>::denorm_min(), "1e-45"},
      // JSON cannot hold these; the file must still read back.
      {std::numeric_limits<float>::quiet_NaN(), "0.0"},
      {-std::numeric_limits<float>::infinity(), "-3.4028235e+38"},
  };
  for (const Case& c : cases) EXPECT_EQ(float_text(c.value), c.text) << c.text;
}

TEST(JsonRecord, StringsAreEscapedAndAlwaysValidUtf8) {
  struct Case {
    std::string value;
    const char* text;
  };
  const Case cases[] = {
      {"plain", "\"plain\""},
      {"a\"b\\c/d", "\"a\\\"b\\\\c/d\""},
      {"\n\r\t\b\f", "\"\\n\\r\\t\\b\\f\""},
      {std::string("\x01\x1f\0", 3), "\"\\u0001\\u001f\\u0000\""},
      {"S\xC3\xA9verine \xE2\x82\xAC \xF0\x9F\x98\x80", "\"S\xC3\xA9verine \xE2\x82\xAC \xF0\x9F\x98\x80\""},
      // A stray byte, a truncated sequence, an overlong form and a surrogate become U+FFFD.
      {"a\xFF" "b\xC3", "\"a\xEF\xBF\xBD" "b\xEF\xBF\xBD\""},
      {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(string_text(c.value), c.text) << c.text;
    // Only success is checked, not equality, since invalid bytes were replaced on writing and
    // cannot come back.
    Slot s{c.value, 0};
    EXPECT_TRUE(engine::read_record<Slot>(engine::write_record(s))) << c.text;
  }
}

TEST(JsonRecord, RoundTripKeepsEveryValueExactly) {
  // A fixed seed makes the generator give the same sequence on every run.
  std::mt19937 random(20240229);
  // Takes random bit patterns rather than a numeric range, so tiny, huge and denormal values turn
  // up as well. Patterns for infinity and NaN are drawn again, because the writer replaces those
  // and they could not round-trip.
  auto any_float = [&] {
    for (;;) {
      std::uint32_t bits = random();
      float f;
      std::memcpy(&f, &bits, sizeof f);
      if (std::isfinite(f)) return f;
    }
  };
  auto any_string = [&] {
    // From 0 to 11 characters, each then overwritten with a byte from 0 to 127; the two-byte
    // letter added at the end keeps non-ASCII text in each string.
    std::string s(random() % 12, ' ');
    for (char& c : s) c = static_cast<char>(random() % 128);  // ASCII, control characters included
    return s + "\xC3\xA9";
  };
  for (int i = 0; i < 200; ++i) {
    Profile p;
    p.health = static_cast<int>(random());
    p.useConsumeSystem = random() % 2;
    p.hydratationSubstractionRate = any_float();
    p.hydratationTimer = any_float();
    p.playerPosition = {any_float(), any_float(), any_float()};
    p.playerRotation.x = any_float();
    p.playerRotation.w = any_float();
    p.targetDirection = {any_float(), any_float()};
    // The first pass forces the lowest int, which random draws would hardly ever hit.
    p.money = i == 0 ? std::numeric_limits<int>::min() : static_cast<int>(random());
    p.itemNames = {any_string(), any_string()};
    p.ammoCount.assign(random() % 4, static_cast<int>(random()));
    p.primaryColor = {any_float(), any_float(), any_float(), any_float()};
    p.primaryWeaponString = any_string();
    p.slots = {{any_string(), static_cast<int>(random())}};
    auto read = engine::read_record<Profile>(engine::write_record(p));
    // Stops the test here on failure, since the value is taken on the next line.
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read.value(), p) << engine::write_record(p);
  }
  // Read through a double, this one would come back as its neighbour.
  Profile p;
  // Rounding the decimal text to a double first can land midway between two floats, and the second
  // rounding then picks the wrong one.
  p.hydratationTimer = 7.038531e-26f;
  EXPECT_EQ(engine::read_record<Profile>(engine::write_record(p)).value().hydratationTimer, 7.038531e-26f);
}

TEST(JsonRecord, ReaderIsLenientWhereFilesMayDiffer) {
  // Integers for floats, 3.0 for an int, spaces and line breaks, unknown keys of any shape,
  // missing keys and missing components keep their defaults.
  auto read = engine::read_record<Profile>(R"( {
      "hydratationSubstractionRate": 5, "health": 90.0, "money": -0.0,
      "unknown": {"deep": [[{"x": 1}]]}, "slots": [{"name": "Axe", "extra": true}],
      "playerPosition": {"y": 2.5}, "primaryColor": {"b": 0},
      "rank": 1e1
  } )");
  ASSERT_TRUE(read) << read.error();
  const Profile& p = read.value();
  EXPECT_EQ(p.hydratationSubstractionRate, 5.0f);
  // 90.0 is accepted for an int because it has no fraction; likewise -0.0 gives 0 and 1e1 gives
  // 10.
  EXPECT_EQ(p.health, 90);
  EXPECT_EQ(p.money, 0);
  EXPECT_EQ(p.rank, 10);
  EXPECT_EQ(p.slots, (std::vector<Slot>{{"Axe", 0}}));
  EXPECT_EQ(p.playerPosition, Vec3(0, 2.5f, 0));
  // Only blue was in the input. The other parts keep the default set in Profile, not a default of
  // Color itself.
  EXPECT_EQ(p.primaryColor, (Color{1, 1, 0, 1}));
  EXPECT_TRUE(p.useConsumeSystem);
  EXPECT_EQ(p.hydratationTimer, 0.0f);

  EXPECT_EQ(engine::read_record<Profile>("{}").value(), Profile{});
}

TEST(JsonRecord, MalformedOrWrongTypesAreErrorValues) {
  struct Case {
    const char* text;
    // A part of the message that must appear, not the whole of it.
    const char* error;
  };
  // The first group fails as JSON, the next two at the top level, the rest at a named field.
  // Bounds are tested just past the edge: 2147483648 is one above the largest int, and 1e39 fits a
  // double but not a float, whereas 1e400 is too large even for a double.
  const Case cases[] = {
      {"", "not valid JSON"},
      {"{\"health\":100", "not valid JSON"},
      {"{\"health\":100}}", "not valid JSON"},
      {"{\"health\":01}", "not valid JSON"},
      {"{\"health\":NaN}", "not valid JSON"},
      {"{\"health\":100} // note", "not valid JSON"},
      {"[]", "top level: expected an object, found an array"},
      {"null", "top level: expected an object, found null"},
      {"{\"health\":\"100\"}", "health: expected an integer, found \"100\""},
      {"{\"health\":1.5}", "health: expected an integer from -2147483648 to 2147483647, found 1.5"},
      {"{\"health\":2147483648}", "health: expected an integer from"},
      {"{\"health\":99999999999999999999}", "health: expected an integer from"},
      {"{\"useConsumeSystem\":1}", "useConsumeSystem: expected true or false, found 1"},
      {"{\"hydratationTimer\":\"0\"}", "hydratationTimer: expected a number"},
      {"{\"hydratationTimer\":1e39}", "hydratationTimer: expected a number within the float range"},
      {"{\"hydratationTimer\":1e400}", "number overflow"},
      {"{\"playerPosition\":[1,2,3]}", "playerPosition: expected an object, found an array"},
      {"{\"playerPosition\":{\"y\":null}}", "playerPosition.y: expected a number"},
      {"{\"itemNames\":\"Water\"}", "itemNames: expected an array"},
      {"{\"itemNames\":[\"Water\",7]}", "itemNames[1]: expected a string, found 7"},
      {"{\"slots\":[{\"name\":\"Axe\",\"ammo\":true}]}", "slots[0].ammo: expected an integer, found true"},
  };
  for (const Case& c : cases) {
    auto read = engine::read_record<Profile>(c.text);
    ASSERT_FALSE(read) << c.text;
    EXPECT_NE(read.error().find(c.error), std::string::npos) << c.text << " gave: " << read.error();
  }
}

TEST(JsonRecord, MutatedDocumentsNeverCrashOrThrow) {
  Profile p;
  p.itemNames = {"Water", "Bandage"};
  p.ammoCount = {30, 12};
  p.slots = {{"Knife", 0}, {"AK47", 30}};
  const std::string seed = engine::write_record(p);
  // Fragments likely to upset a parser: huge numbers, cut escapes, lone brackets, a bad byte. The
  // zero byte is built by count, because the literal "\0" would convert to an empty string.
  const std::string pieces[] = {"99999999999999999999999", "1e99999", "-", "\"", "\\u", "\\ud800", "{", "[",
                                "]", "}", ",", ":", "null", "\xFF", std::string(1, '\0'), "0.0000000000000001e-999"};
  std::mt19937 random(7);
  int read_ok = 0;
  for (int i = 0; i < 3000; ++i) {
    std::string text = seed;
    // One to four edits are stacked on the same text, so later ones work on input that is already
    // damaged.
    for (int edits = 1 + static_cast<int>(random() % 4); edits > 0; --edits) {
      // The end of the text is a valid position too, and the + 1 avoids a division by zero once an
      // edit has emptied the text.
      std::size_t at = random() % (text.size() + 1);
      switch (random() % 4) {
        case 0: text.resize(at); break;
        case 1:
          // Flips a single bit; the check above is needed because at may be one past the last
          // character.
          if (at < text.size()) text[at] = static_cast<char>(text[at] ^ (1 << (random() % 8)));
          break;
        case 2: text.insert(at, pieces[random() % std::size(pieces)]); break;
        // Removes up to 7 characters and stops at the end of the text; erasing at the very end is
        // allowed and removes nothing.
        case 3: text.erase(at, random() % 8); break;
      }
    }
    EXPECT_NO_THROW({
      auto read = engine::read_record<Profile>(text);
      if (read) ++read_ok;
      else EXPECT_FALSE(read.error().empty());
    });
  }
  EXPECT_GT(read_ok, 0);  // the mutations are not all fatal, so reading past them is exercised

}

}  // namespace

namespace {

// Each limit on both sides of its bound; keys count as values.
TEST(JsonDocument, LimitsHoldOnEachSideOfTheirBound) {
  engine::JsonLimits small;
  small.max_bytes = 20;
  small.max_depth = 3;
  small.max_values = 5;
  struct Case {
    const char* text;
    const char* error;  // empty: it parses
  };
  // The container counts as a value: [1,2,3,4] makes 5, and {"a":1,"b":2} also makes 5, from the
  // object, two keys and two numbers. The two string cases are 20 and 21 bytes long, counting
  // quotes and brackets.
  const Case cases[] = {
      {"[[[1]]]", ""},
      {"[[[[1]]]]", "nested deeper than 3 levels"},
      {"[1,2,3,4]", ""},
      {"[1,2,3,4,5]", "more than 5 values"},
      {"{\"a\":1,\"b\":2}", ""},
      {"{\"a\":1,\"b\":2,\"c\":3}", "more than 5 values"},
      {"[\"0123456789abcdef\"]", ""},
      {"[\"0123456789abcdefg\"]", "21 bytes, more than the 20"},
  };
  for (const Case& c : cases) {
    engine::detail::JsonDocument d(c.text, small);
    if (*c.error == '\0') {
      EXPECT_TRUE(d.ok()) << c.text << ": " << d.error();
    } else {
      EXPECT_FALSE(d.ok()) << c.text;
      EXPECT_NE(d.error().find(c.error), std::string::npos) << c.text << " gave: " << d.error();
    }
  }
  // The defaults: a document of a million values reads, one more does not.
  std::string million = "[0";
  // Adds 999,998 zeros to the first one. With the array itself that makes exactly 1,000,000
  // values, and the extra ",0" below goes one over.
  for (int i = 1; i < 999'999; ++i) million += ",0";
  EXPECT_TRUE(engine::detail::JsonDocument(million + "]").ok());
  EXPECT_FALSE(engine::detail::JsonDocument(million + ",0]").ok());
}

}  // namespace
