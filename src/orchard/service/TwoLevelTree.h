#pragma once

#include "platform/foundation/Json.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A two-level tree of the mall's lists (areas, categories): each entry becomes a node with its
// id under `idKey`, "upid" and "name"; a first-level node lists the entries of its "sub" in
// `subArray` (empty when there are none), a second-level node leaves it unset. No list (null)
// makes no tree.
template <class Node>
std::vector<std::shared_ptr<Node>> twoLevelTree(const nlohmann::json* list, std::string_view idKey,
                                                std::optional<std::string> Node::*id) {
    auto nodeOf = [&](const nlohmann::json& item) {
        auto node = std::make_shared<Node>();
        node.get()->*id = platform::json::text(item, idKey);
        node->upid = platform::json::text(item, "upid");
        node->name = platform::json::text(item, "name");
        return node;
    };
    std::vector<std::shared_ptr<Node>> tree;
    if (!list || !list->is_array()) return tree;
    for (const auto& item : *list) {
        auto node = nodeOf(item);
        node->subArray.emplace();
        for (const auto& child : platform::json::array(item, "sub")) node->subArray->push_back(nodeOf(child));
        tree.push_back(std::move(node));
    }
    return tree;
}
