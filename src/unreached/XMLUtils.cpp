/*
 * Reads, queries and writes small XML files through libxml2. A plain name is resolved to a path,
 * the bytes are parsed into a Document, and the element functions walk that tree. A Document frees
 * its whole tree when released, so an Element, which is a bare pointer into the tree, must not be
 * used after that.
 */
#include "unreached/XMLUtils.h"

#include "platform/foundation/Paths.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <climits>

namespace XMLUtils {

namespace {

// A slash or a double dot could lead out of the intended folder, and a null byte would cut a C
// path short. The test is broad: "a..b" is refused too.
bool isPlainName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name.find("..") == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// No network, no entity substitution, no external DTD: a file can only describe itself.
constexpr int kParseOptions = XML_PARSE_NONET;

Document adopt(xmlDocPtr doc) {
    if (!doc) return nullptr;
    return Document(doc, [](xmlDocPtr d) { xmlFreeDoc(d); });
}

const xmlChar* xml(const std::string& s) { return reinterpret_cast<const xmlChar*>(s.c_str()); }

}  // namespace

std::optional<std::filesystem::path> dataFilePath(const std::string& name, bool saveFlag) {
    if (!isPlainName(name)) return std::nullopt;
    const auto saving = platform::paths::documents() / (name + ".xml");
    // A saved copy wins over the shipped one when reading. When saving, the documents path is
    // returned even if no file is there yet.
    if (saveFlag || platform::files::exists(saving)) return saving;
    auto shipped = platform::bundle::pathForResource(name, "xml");
    if (shipped.empty()) return std::nullopt;
    return shipped;
}

Document initDocumentWithFile(const std::string& name) {
    auto path = dataFilePath(name, false);
    if (!path) return nullptr;
    auto bytes = platform::files::read(*path);
    if (!bytes) return nullptr;
    return initDocumentWithData(*bytes);
}

Document initDocumentWithString(std::string_view text) { return initDocumentWithData(text); }

Document initDocumentWithData(std::string_view bytes) {
    // The parser takes its length as an int, so larger input is refused before the cast could
    // change the size.
    if (bytes.empty() || bytes.size() > std::size_t(INT_MAX)) return nullptr;
    return adopt(xmlReadMemory(bytes.data(), int(bytes.size()), nullptr, nullptr, kParseOptions));
}

bool writeToFile(const std::string& name, const Document& document) {
    if (!document) return false;
    auto path = dataFilePath(name, true);
    if (!path) return false;
    xmlChar* buffer = nullptr;
    int size = 0;
    xmlDocDumpMemory(document.get(), &buffer, &size);
    if (!buffer) return false;
    // The dump is allocated by libxml2, so it is copied by its length and then released with
    // xmlFree().
    std::string bytes(reinterpret_cast<const char*>(buffer), std::size_t(size));
    xmlFree(buffer);
    return bool(platform::files::writeAtomically(*path, bytes));
}

Element rootElement(const Document& document) { return document ? xmlDocGetRootElement(document.get()) : nullptr; }

Element xmlOfChild(Element element, const std::string& name) {
    if (!element) return nullptr;
    // Only direct children are searched, and the first match wins; text and comments between
    // elements are passed over.
    for (xmlNodePtr child = element->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE && xmlStrcmp(child->name, xml(name)) == 0) return child;
    }
    return nullptr;
}

namespace {

// The text of a node and of the elements in it. Entity references are skipped, not expanded:
// a document cannot make its own text grow.
void appendText(xmlNodePtr node, std::string& out) {
    // Pieces are joined in document order: <a>x<b>y</b>z</a> gives "xyz".
    for (xmlNodePtr n = node->children; n; n = n->next) {
        if ((n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) && n->content) {
            out += reinterpret_cast<const char*>(n->content);
        } else if (n->type == XML_ELEMENT_NODE) {
            appendText(n, out);
        }
    }
}

}  // namespace

std::optional<std::string> stringValueOfChild(Element element, const std::string& name) {
    Element child = xmlOfChild(element, name);
    // A missing child gives nullopt, while a child without text gives an empty string.
    if (!child) return std::nullopt;
    std::string text;
    appendText(child, text);
    return text;
}

void addAttributeToElement(Element element, const std::string& name, const std::string& value) {
    if (!element) return;
    xmlNewProp(element, xml(name), xml(value));
}

std::optional<std::string> attributeOfElement(Element element, const std::string& name) {
    if (!element) return std::nullopt;
    // xmlGetProp() returns an allocated copy, which must be freed after it is read; null means the
    // attribute is absent.
    xmlChar* value = xmlGetProp(element, xml(name));
    if (!value) return std::nullopt;
    std::string text = reinterpret_cast<const char*>(value);
    xmlFree(value);
    return text;
}

}  // namespace XMLUtils
