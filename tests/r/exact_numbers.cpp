// Writes the numbers of a JSON document or a CSV file exactly, as C's "%a"
// writes a double (R's sprintf("%a") writes the same text), so that the R
// package's tests compare doubles to the last bit without reading decimals
// back in R:
//   exact_numbers json FILE   a line per number, text, true, false or null: its
//                             JSON pointer, a tab, and the value ("null", "true";
//                             text as "s:" and the text, a backslash, tab and line
//                             break in it written \\, \t and \n)
//   exact_numbers csv FILE    each row's fields joined by tabs, every field that
//                             is a number written as "%a", the others as they are
// In the CSV form, a field with a tab or a line break is not told apart from
// two: it is only for the tests' own files.

#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

std::string hex(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%a", value);
    return text;
}

std::string escaped(const std::string& key) {
    std::string out;
    for (const char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

void walk(const nlohmann::json& value, const std::string& pointer) {
    if (value.is_object()) {
        for (const auto& [key, item] : value.items()) walk(item, pointer + "/" + escaped(key));
    } else if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i) walk(value[i], pointer + "/" + std::to_string(i));
    } else if (value.is_number()) {
        std::cout << pointer << '\t' << hex(value.get<double>()) << '\n';
    } else if (value.is_string()) {
        std::string text;
        for (const char c : value.get_ref<const std::string&>()) {
            if (c == '\\')
                text += "\\\\";
            else if (c == '\t')
                text += "\\t";
            else if (c == '\n')
                text += "\\n";
            else
                text += c;
        }
        std::cout << pointer << "\ts:" << text << '\n';
    } else if (value.is_boolean()) {
        std::cout << pointer << '\t' << (value.get<bool>() ? "true" : "false") << '\n';
    } else if (value.is_null()) {
        std::cout << pointer << "\tnull\n";
    }
}

// The fields of one CSV record from `text` at `at`, quotes undone.
std::vector<std::string> record(const std::string& text, std::size_t& at) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (quoted) {
            if (c == '"' && at + 1 < text.size() && text[at + 1] == '"') {
                fields.back() += '"';
                ++at;
            } else if (c == '"') {
                quoted = false;
            } else {
                fields.back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else if (c == '\n') {
            ++at;
            break;
        } else if (c != '\r') {
            fields.back() += c;
        }
    }
    return fields;
}

std::string exact_field(const std::string& field) {
    double value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (field.empty() || error != std::errc() || end != field.data() + field.size()) return field;
    return hex(value);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: exact_numbers json|csv FILE\n";
        return 2;
    }
    std::ifstream file(argv[2], std::ios::binary);
    if (!file) {
        std::cerr << "exact_numbers: cannot open " << argv[2] << '\n';
        return 1;
    }
    std::ostringstream content;
    content << file.rdbuf();
    const std::string text = content.str();
    const std::string mode = argv[1];
    if (mode == "json") {
        walk(nlohmann::json::parse(text), "");
        return 0;
    }
    if (mode == "csv") {
        std::size_t at = 0;
        while (at < text.size()) {
            const std::vector<std::string> fields = record(text, at);
            for (std::size_t i = 0; i < fields.size(); ++i) std::cout << (i ? "\t" : "") << exact_field(fields[i]);
            std::cout << '\n';
        }
        return 0;
    }
    std::cerr << "exact_numbers: unknown mode " << mode << '\n';
    return 2;
}
