/*
 * Parses XML with libxml2 and converts the tree recursively into JSON. readResource() finds a
 * path, readFile() loads its bytes and parse() checks the root, then hands the first element
 * inside it to valueOf(). An error at any depth ends the whole read, so callers never get a partly
 * filled value.
 */
#include "core/PropertyList.h"

#include "platform/foundation/Paths.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace PropertyList {

namespace {

bool named(const xmlNode* node, const char* name) {
    return node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

std::string textOf(const xmlNode* node) {
    xmlChar* content = xmlNodeGetContent(node);
    if (!content) return {};
    // Copied before the free, because libxml2 hands over a buffer the caller must release.
    std::string text(reinterpret_cast<const char*>(content));
    xmlFree(content);
    return text;
}

// Returns the node itself when it is already an element, otherwise the next sibling that is one,
// passing over text and comments. Null in gives null out, which ends the loops below.
const xmlNode* firstElement(const xmlNode* node) {
    while (node && node->type != XML_ELEMENT_NODE) node = node->next;
    return node;
}

platform::Result<nlohmann::json> valueOf(const xmlNode* node, int depth) {
    const auto bad = [](std::string what) { return platform::Error(platform::ErrorCode::BadReply, std::move(what)); };
    // Bounds the recursion: the outermost value has depth 0, so depth 64 is still read and 65 is
    // refused.
    if (depth > 64) return bad("property list nested too deeply");
    if (named(node, "dict")) {
        auto object = nlohmann::json::object();
        for (const xmlNode* key = firstElement(node->children); key; key = firstElement(key->next)) {
            if (!named(key, "key")) return bad("a dictionary entry without its key");
            const xmlNode* value = firstElement(key->next);
            if (!value) return bad("a dictionary key without its value");
            auto v = valueOf(value, depth + 1);
            if (!v) return v.error();
            // A key that occurs twice keeps its later value.
            object[textOf(key)] = std::move(*v);
            // Moves onto the value so that the loop's step continues after the pair; otherwise the
            // value would be taken for the next key.
            key = value;
        }
        return object;
    }
    if (named(node, "array")) {
        auto array = nlohmann::json::array();
        for (const xmlNode* item = firstElement(node->children); item; item = firstElement(item->next)) {
            auto v = valueOf(item, depth + 1);
            if (!v) return v.error();
            array.push_back(std::move(*v));
        }
        return array;
    }
    // Dates and data stay as written; the base64 text of a data element is not decoded.
    if (named(node, "string") || named(node, "date") || named(node, "data")) return nlohmann::json(textOf(node));
    if (named(node, "integer") || named(node, "real")) {
        const std::string text = textOf(node);
        char* end = nullptr;
        const double number = std::strtod(text.c_str(), &end);
        // The whole text must be consumed: "12" ends at the terminator, while "12px" stops at "p"
        // and is refused.
        if (text.empty() || (end && *end != '\0')) return bad("not a number: " + text);
        // Read again as an integer, since a double is exact only up to 2^53: 9007199254740993
        // would come back as 9007199254740992.
        if (named(node, "integer")) return nlohmann::json(std::strtoll(text.c_str(), nullptr, 10));
        return nlohmann::json(number);
    }
    if (named(node, "true")) return nlohmann::json(true);
    if (named(node, "false")) return nlohmann::json(false);
    return bad(std::string("unknown property list element ") + reinterpret_cast<const char*>(node->name));
}

}  // namespace

platform::Result<nlohmann::json> parse(std::string_view xml) {
    // The tree is freed on every return; the JSON holds copies of its text, so it outlives the
    // tree.
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
        xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "list.plist", "UTF-8",
                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOBLANKS),
        xmlFreeDoc);
    if (!doc) return platform::Error(platform::ErrorCode::BadReply, "not an XML property list");
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    if (!root || !named(root, "plist")) return platform::Error(platform::ErrorCode::BadReply, "no <plist> root");
    // Only the first element under the root is converted; further ones are ignored.
    const xmlNode* value = firstElement(root->children);
    if (!value) return platform::Error(platform::ErrorCode::BadReply, "an empty property list");
    return valueOf(value, 0);
}

platform::Result<nlohmann::json> readFile(const std::filesystem::path& file) {
    auto bytes = platform::files::read(file);
    if (!bytes) return bytes.error();
    return parse(*bytes);
}

platform::Result<nlohmann::json> readResource(const std::string& name) {
    const auto path = platform::bundle::pathForResource(name, "");
    if (path.empty()) return platform::Error(platform::ErrorCode::NotFound, "no resource " + name);
    return readFile(path);
}

}  // namespace PropertyList
