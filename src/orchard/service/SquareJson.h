#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Reading the orchard and mall replies. The server sends every number and flag as decimal
// text, and the records keep them as text; a value that arrives as a JSON number is taken as
// its decimal text, and a missing key, a null, an object or a list leaves the field absent,
// so that absent stays apart from the empty text.
namespace SquareJson {

using Text = std::optional<std::string>;

// The text of `key` in `object` (absent when `object` is not an object).
Text text(const nlohmann::json& object, std::string_view key);
// The text form of one value, by the same rules.
Text textOf(const nlohmann::json& value);
// The list under `key`, or nullptr when the key is missing or holds no list.
const nlohmann::json* list(const nlohmann::json& object, std::string_view key);
// The object under `key`, or nullptr.
const nlohmann::json* object(const nlohmann::json& object, std::string_view key);
// True when the body's "resultCode" is "0"; a body without a code is no success.
bool succeeded(const nlohmann::json& body);

// A two-level tree of the mall's lists (areas, categories): each entry becomes a node with its
// id under `idKey`, "upid" and "name"; a first-level node lists the entries of its "sub" in
// `subArray` (empty when there are none), a second-level node leaves it unset.
template <class Node>
std::vector<std::shared_ptr<Node>> twoLevelTree(const nlohmann::json* list, std::string_view idKey, Text Node::*id) {
    auto nodeOf = [&](const nlohmann::json& item) {
        auto node = std::make_shared<Node>();
        node.get()->*id = text(item, idKey);
        node->upid = text(item, "upid");
        node->name = text(item, "name");
        return node;
    };
    std::vector<std::shared_ptr<Node>> tree;
    if (!list || !list->is_array()) return tree;
    for (const auto& item : *list) {
        auto node = nodeOf(item);
        node->subArray.emplace();
        if (const nlohmann::json* sub = SquareJson::list(item, "sub")) {
            for (const auto& child : *sub) node->subArray->push_back(nodeOf(child));
        }
        tree.push_back(std::move(node));
    }
    return tree;
}

}  // namespace SquareJson
