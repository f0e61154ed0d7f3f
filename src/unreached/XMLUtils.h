#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct _xmlDoc;
struct _xmlNode;

// XML files of the client on libxml2: a named file is looked for in the Documents folder
// first and then among the bundle's resources, so a file written once replaces the copy that
// ships; writes replace a file whole or not at all. Documents are parsed without reaching the
// network and without substituting entities, so a file cannot pull in other files or grow
// itself. A name is a plain file name without extension: one with a "/" or "..", or an empty
// one, names no file. Class methods only; any thread, one document at a time.
namespace XMLUtils {

// A parsed document, freed with the last reference.
using Document = std::shared_ptr<_xmlDoc>;
// An element inside a document, valid while the document lives.
using Element = _xmlNode*;

// The saving path is <Documents>/<name>.xml; without the save flag, that path when a file
// exists there, else the bundle's "<name>.xml"; nullopt when neither, or for a bad name.
std::optional<std::filesystem::path> dataFilePath(const std::string& name, bool saveFlag);
// nullptr when the file cannot be read or parsed.
Document initDocumentWithFile(const std::string& name);
Document initDocumentWithString(std::string_view text);
Document initDocumentWithData(std::string_view bytes);
// Writes the document to the saving path of `name`; false when it could not be written.
bool writeToFile(const std::string& name, const Document& document);

// The document's root element (nullptr for none).
Element rootElement(const Document& document);
// The text content of the first child element called `name`; nullopt when there is none.
std::optional<std::string> stringValueOfChild(Element element, const std::string& name);
// The first child element called `name`, or nullptr.
Element xmlOfChild(Element element, const std::string& name);
void addAttributeToElement(Element element, const std::string& name, const std::string& value);
// The value of an attribute of the element; nullopt when it has none by that name.
std::optional<std::string> attributeOfElement(Element element, const std::string& name);

}  // namespace XMLUtils
