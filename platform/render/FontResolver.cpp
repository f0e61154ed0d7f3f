#include "platform/render/FontResolver.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace platform::render {

namespace {

// Nimbus Sans is drawn on Helvetica's metrics (and Arial shares them); DejaVu Sans stands in
// for the Arabic-first GeezaPro, whose Latin letters are of the same open, wide kind.
constexpr std::string_view kCjk = "Noto Sans CJK SC, WenQuanYi Micro Hei";
constexpr std::string_view kSans = "Nimbus Sans, DejaVu Sans";

struct FamilyRule {
    std::string_view prefix;  // lower-case
    std::string_view families;
};

constexpr std::array kRules{
    FamilyRule{".system", kSans},
    FamilyRule{"system", kSans},
    FamilyRule{"helveticaneue", kSans},
    FamilyRule{"helvetica", kSans},
    FamilyRule{"arial", kSans},
    FamilyRule{"geezapro", "DejaVu Sans"},
    FamilyRule{"courier", "Nimbus Mono PS, DejaVu Sans Mono"},
    FamilyRule{"menlo", "DejaVu Sans Mono"},
    FamilyRule{"times", "Nimbus Roman, DejaVu Serif"},
    FamilyRule{"georgia", "DejaVu Serif"},
    FamilyRule{"stheiti", ""},
    FamilyRule{"pingfang", ""},
    FamilyRule{"heiti", ""},
};

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

bool contains(std::string_view haystack, std::string_view needle) {
    return haystack.find(needle) != std::string_view::npos;
}

}  // namespace

FontResolver::Resolved FontResolver::resolve(std::string_view fontName) {
    const std::string name = lower(fontName);
    // The style is whatever follows the family: "Helvetica-Bold", "Arial-BoldMT",
    // "HelveticaNeue-BoldItalic", "GeezaPro-Bold".
    const auto dash = name.find('-');
    const std::string_view style = dash == std::string::npos ? std::string_view{} : std::string_view(name).substr(dash);
    Resolved r;
    r.bold = contains(style, "bold") || contains(style, "heavy") || contains(style, "black") ||
             contains(style, "semibold");
    r.italic = contains(style, "italic") || contains(style, "oblique");

    std::string_view families = kSans;
    bool matched = false;
    for (const auto& rule : kRules) {
        if (name.rfind(rule.prefix, 0) == 0) {
            families = rule.families;
            matched = true;
            break;
        }
    }
    std::string list;
    if (!matched && !name.empty()) {
        // An unknown family is still worth asking for by name; fontconfig falls through to the
        // sans list when it has nothing of that name.
        list = std::string(fontName.substr(0, dash == std::string::npos ? fontName.size() : dash));
        list += ", ";
        list += kSans;
    } else {
        list = std::string(families);
    }
    if (!list.empty()) list += ", ";
    list += kCjk;
    r.families = std::move(list);
    return r;
}

}  // namespace platform::render
