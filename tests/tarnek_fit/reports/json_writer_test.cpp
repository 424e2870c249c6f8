// JSON written as it goes: numbers that read back to the same double, the
// two layouts, and strings escaped.

#include "tarnek_fit/reports/json_writer.hpp"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace tarnek {
namespace {

TEST(JsonWriter, NumbersAreShortestAndReadBackToTheSameDouble) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {1.0, "1.0"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {0.1, "0.1"},
        {1000.0, "1000.0"},
        {0.0001, "0.0001"},
        {1e-05, "1e-05"},
        {8.850208348217693e-05, "8.850208348217693e-05"},
        {1e15, "1e+15"},
        {123456789012345.0, "123456789012345.0"},
        {1e16, "1e+16"},
        {-2.5e300, "-2.5e+300"},
        {5e-324, "5e-324"},
        {123456.789, "123456.789"},
        // The edges of the plain layouts, and the longest texts.
        {0.000123, "0.000123"},
        {9.999999999999999e-05, "9.999999999999999e-05"},
        {123456789012345.6, "123456789012345.6"},
        {999999999999999.9, "999999999999999.9"},
        {1234567890123456.0, "1.234567890123456e+15"},
        {0.00012345678901234567, "0.00012345678901234567"},
        {-1.2345678901234567e-308, "-1.2345678901234567e-308"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {-0.5, "-0.5"},
        {12.0, "12.0"},
    };
    for (const auto& c : cases) EXPECT_EQ(json_number_text(c.value), c.text) << c.text;

    // Over doubles of every magnitude: the same double back, as read by an
    // independent reader, in no more characters than an independent writer
    // takes.
    std::mt19937_64 random(20261225);
    std::uniform_int_distribution<std::uint64_t> bits;
    for (int i = 0; i < 20000; ++i) {
        const std::uint64_t pattern = bits(random);
        double x = 0.0;
        static_assert(sizeof x == sizeof pattern);
        std::memcpy(&x, &pattern, sizeof x);
        if (!std::isfinite(x)) continue;
        const std::string text = json_number_text(x);
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), x) << text;
        EXPECT_EQ(nlohmann::json::parse(text).get<double>(), x) << text;
        EXPECT_LE(text.size(), nlohmann::json(x).dump().size()) << text;
    }
}

TEST(JsonWriter, TheTwoLayouts) {
    const auto write = [](JsonLayout layout) {
        std::string out = "before ";
        {
            JsonWriter json(out, layout);
            json.begin_object();
            json.key("a").integer(-3);
            json.key("empty").begin_array();
            json.end_array();
            json.key("none").begin_object();
            json.end_object();
            json.key("list").begin_array();
            json.number(std::numeric_limits<double>::quiet_NaN());
            json.boolean(true);
            json.unsigned_integer(18446744073709551615u);
            json.end_array();
            json.end_object();
        }
        // What was there before is kept; the writer's text follows it.
        EXPECT_EQ(out.substr(0, 7), "before ");
        return out.substr(7);
    };
    EXPECT_EQ(write(JsonLayout::indented),
              "{\n  \"a\": -3,\n  \"empty\": [],\n  \"none\": {},\n  \"list\": [\n    null,\n    true,\n"
              "    18446744073709551615\n  ]\n}");
    EXPECT_EQ(write(JsonLayout::one_line),
              "{\"a\":-3,\"empty\":[],\"none\":{},\"list\":[null,true,18446744073709551615]}");
}

TEST(JsonWriter, StringsAreEscapedAndValidUtf8) {
    std::string out;
    JsonWriter(out).string(
        "q\"b\\ \b\f\n\r\t \x01\x1f\x7f S\xC3\xBC"
        "d \xFF!");
    EXPECT_EQ(out,
              "\"q\\\"b\\\\ \\b\\f\\n\\r\\t \\u0001\\u001f\x7f S\xC3\xBC"
              "d \xEF\xBF\xBD!\"");
    EXPECT_EQ(nlohmann::json::parse(out),
              "q\"b\\ \b\f\n\r\t \x01\x1f\x7f S\xC3\xBC"
              "d \xEF\xBF\xBD!");
}

// A number written again is written as the first time, however the texts
// kept of the numbers before it fall: a few hundred doubles, each written
// many times, in no order.
TEST(JsonWriter, NumbersWrittenAgainAreTheSame) {
    std::mt19937_64 random(20261225);
    std::uniform_int_distribution<std::uint64_t> bits;
    std::vector<double> pool;
    while (pool.size() < 300) {
        const std::uint64_t pattern = bits(random);
        double x = 0.0;
        std::memcpy(&x, &pattern, sizeof x);
        if (std::isfinite(x)) pool.push_back(x);
    }
    pool.push_back(0.0);
    pool.push_back(-0.0);
    std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1);
    std::string out;
    std::string expected = "[";
    {
        JsonWriter json(out, JsonLayout::one_line);
        json.begin_array();
        for (int i = 0; i < 5000; ++i) {
            const double x = pool[pick(random)];
            json.number(x);
            if (i > 0) expected += ',';
            expected += json_number_text(x);
        }
        json.end_array();
    }
    expected += ']';
    EXPECT_EQ(out, expected);
}

// Nesting deeper than the indent copied in one piece, a key too long for its
// piece, and keys made at run time, escaped.
TEST(JsonWriter, DeepNestingAndLongAndRunTimeKeys) {
    std::string out;
    {
        JsonWriter json(out);
        for (int level = 0; level < 20; ++level) json.begin_array();
        json.begin_object();
        json.key("a key of a name longer than the piece it is copied in").integer(1);
        json.key(std::string("made \"at\" run time")).integer(2);
        json.key(std::string_view("plain")).integer(3);
        json.end_object();
        for (int level = 0; level < 20; ++level) json.end_array();
    }
    std::string expected;
    const auto line = [&expected](int depth, const std::string& text) {
        if (!expected.empty()) expected += '\n';
        expected += std::string(static_cast<std::size_t>(2 * depth), ' ') + text;
    };
    for (int level = 0; level < 20; ++level) line(level, "[");
    line(20, "{");
    line(21, "\"a key of a name longer than the piece it is copied in\": 1,");
    line(21, "\"made \\\"at\\\" run time\": 2,");
    line(21, "\"plain\": 3");
    line(20, "}");
    for (int level = 19; level >= 0; --level) line(level, "]");
    EXPECT_EQ(out, expected);

    std::string one_line;
    {
        JsonWriter json(one_line, JsonLayout::one_line);
        json.begin_object();
        json.key("a key of a name longer than the piece it is copied in").integer(1);
        json.key("b").begin_array();
        json.number(2.5);
        json.end_array();
        json.end_object();
    }
    EXPECT_EQ(one_line, "{\"a key of a name longer than the piece it is copied in\":1,\"b\":[2.5]}");
}

}  // namespace
}  // namespace tarnek
