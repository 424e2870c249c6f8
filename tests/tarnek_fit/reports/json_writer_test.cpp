// JSON written as it goes: numbers that read back to the same double, the
// two layouts, and strings escaped.

#include "tarnek_fit/reports/json_writer.hpp"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace tarnek {
namespace {

TEST(JsonWriter, NumbersAreShortestAndReadBackToTheSameDouble) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {1.0, "1.0"},       {0.0, "0.0"},
        {-0.0, "-0.0"},     {0.1, "0.1"},
        {1000.0, "1000.0"}, {0.0001, "0.0001"},
        {1e-05, "1e-05"},   {8.850208348217693e-05, "8.850208348217693e-05"},
        {1e15, "1e+15"},    {123456789012345.0, "123456789012345.0"},
        {1e16, "1e+16"},    {-2.5e300, "-2.5e+300"},
        {5e-324, "5e-324"}, {123456.789, "123456.789"},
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

}  // namespace
}  // namespace tarnek
