#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The arguments of the call whose opening parenthesis is at `open`, split at the commas of its
// own level (string literals and nested calls stay whole).
std::vector<std::string> callArguments(const std::string& s, std::size_t open) {
    std::vector<std::string> args(1);
    int depth = 0;
    for (std::size_t i = open + 1; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '"') {
            const std::size_t start = i;
            for (++i; i < s.size() && s[i] != '"'; ++i)
                if (s[i] == '\\') ++i;
            args.back().append(s, start, i - start + 1);
            continue;
        }
        if (c == '(' || c == '{' || c == '[') ++depth;
        if (c == ')' || c == '}' || c == ']') {
            if (depth == 0) return args;
            --depth;
        }
        if (c == ',' && depth == 0) {
            args.emplace_back();
            continue;
        }
        args.back().push_back(c);
    }
    return {};
}

struct Lookup {
    std::string file;
    std::string key;
    std::string table;
};

bool identifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The string literals of `text`, unescaped no further than the sources need.
std::vector<std::string> literalsIn(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t i = text.find('"'); i != std::string::npos; i = text.find('"', i + 1)) {
        std::size_t end = i + 1;
        while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
        out.push_back(text.substr(i + 1, end - i - 1));
        i = end;
    }
    return out;
}

// The identifiers of `text` outside its string literals that name constants ("kTableName").
std::vector<std::string> constantNamesIn(const std::string& text) {
    std::vector<std::string> out;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"' && (i == 0 || text[i - 1] != '\\')) quoted = !quoted;
        if (quoted || text[i] != 'k' || (i > 0 && identifierChar(text[i - 1])) || i + 1 >= text.size() ||
            !std::isupper(static_cast<unsigned char>(text[i + 1])))
            continue;
        std::size_t end = i;
        while (end < text.size() && identifierChar(text[end])) ++end;
        out.push_back(text.substr(i, end - i));
        i = end;
    }
    return out;
}

// Every string-table lookup of the client's sources whose key is written in the source: a
// literal, a literal of either branch of a choice, or a named constant of the sources.
std::vector<Lookup> lookupsInTheSources(const std::filesystem::path& src) {
    std::map<std::string, std::string> constants;   // kName = "text"
    std::vector<std::pair<std::filesystem::path, std::string>> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
        const auto ext = entry.path().extension();
        if (ext != ".cpp" && ext != ".h") continue;
        files.emplace_back(entry.path(), readFile(entry.path()));
        const std::string& s = files.back().second;
        for (std::size_t at = s.find("= \""); at != std::string::npos; at = s.find("= \"", at + 1)) {
            std::size_t end = at;
            while (end > 0 && (s[end - 1] == ' ' || s[end - 1] == ']' || s[end - 1] == '[')) --end;
            std::size_t begin = end;
            while (begin > 0 && identifierChar(s[begin - 1])) --begin;
            const std::string name = s.substr(begin, end - begin);
            if (name.size() < 2 || name[0] != 'k' || !std::isupper(static_cast<unsigned char>(name[1]))) continue;
            const auto value = literalsIn(s.substr(at + 2, s.find('\n', at) - at - 2));
            if (!value.empty()) constants.emplace(name, value.front());
        }
    }
    const char* functions[] = {"AppStrings::text(", "text(", "TSRLocalizedString::localized(", "localizedString(",
                               "StringTables::localized("};
    std::vector<Lookup> out;
    for (const auto& [path, s] : files) {
        // A bare text() is the application's lookup only where the file takes it from AppStrings.
        const bool appText = s.find("AppStrings::text") != std::string::npos;
        for (const std::string function : functions) {
            const bool plainText = function == "text(" || function == "AppStrings::text(";
            if (function == "text(" && !appText) continue;
            for (std::size_t at = s.find(function); at != std::string::npos; at = s.find(function, at + 1)) {
                // Whole names only: "text(" is not the end of "richText(" or "->text(".
                const std::size_t before = at == 0 ? 0 : at - 1;
                if (at > 0 && (identifierChar(s[before]) || s[before] == '>' || s[before] == '.' ||
                               (function == "text(" && s[before] == ':')))
                    continue;
                const auto args = callArguments(s, at + function.size() - 1);
                if (args.empty()) continue;
                std::string table = "Localizable";
                if (args.size() > 1 && !plainText) {
                    const auto literal = literalsIn(args[1]);
                    const auto names = constantNamesIn(args[1]);
                    if (!literal.empty()) table = literal.front();
                    else if (!names.empty() && constants.count(names.front())) table = constants[names.front()];
                    else continue;
                }
                // A key put together while the program runs ("NSDateCategory." + a number) is not read here.
                std::string outside = args[0];
                for (const auto& l : literalsIn(args[0])) outside.replace(outside.find(l), l.size(), "");
                if (outside.find('+') != std::string::npos) continue;
                std::set<std::string> keys;
                for (const auto& l : literalsIn(args[0])) keys.insert(l);
                for (const auto& n : constantNamesIn(args[0]))
                    if (constants.count(n)) keys.insert(constants[n]);
                for (const auto& key : keys) out.push_back({path.filename().string(), key, table});
            }
        }
    }
    return out;
}

}  // namespace

// A key without an entry shows itself on the screen ("reconnection.fail" in a hint, say).
TEST(StringTableKeys, EveryKeyTheClientLooksUpHasAText) {
    const char* checkout = std::getenv("TSR_SOURCE_DIR");
    const char* resources = std::getenv("TESSARO_RESOURCES");
    ASSERT_TRUE(checkout && resources) << "TSR_SOURCE_DIR and TESSARO_RESOURCES name the checkout";
    std::map<std::string, nlohmann::json> tables;
    auto table = [&](const std::string& name) -> const nlohmann::json& {
        auto it = tables.find(name);
        if (it == tables.end()) {
            const auto path = std::filesystem::path(resources) / "strings" / (name + ".strings.json");
            it = tables.emplace(name, nlohmann::json::parse(readFile(path), nullptr, false)).first;
        }
        return it->second;
    };
    const auto lookups = lookupsInTheSources(std::filesystem::path(checkout) / "src");
    ASSERT_GT(lookups.size(), 50u) << "the sources' lookups were not found";
    std::set<std::string> seen;
    for (const auto& l : lookups) {
        const auto& t = table(l.table);
        ASSERT_TRUE(t.is_object()) << l.table;
        if (!seen.insert(l.table + "/" + l.key).second) continue;
        const auto text = t.find(l.key);
        EXPECT_TRUE(text != t.end() && text->is_string() && !text->get<std::string>().empty())
            << l.file << " looks up \"" << l.key << "\" in " << l.table << ", which has no text for it";
    }
    // Both branches of a choice count: the reconnection hint names its outcome so.
    EXPECT_TRUE(seen.count("Localizable/reconnection.fail") && seen.count("Localizable/reconnection.success"));
}
