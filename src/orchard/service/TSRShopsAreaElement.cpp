#include "orchard/service/TSRShopsAreaElement.h"

#include "orchard/service/SquareJson.h"

namespace {

std::shared_ptr<TSRShopsAreaElement> nodeOf(const nlohmann::json& item) {
    auto node = std::make_shared<TSRShopsAreaElement>();
    node->area_id = SquareJson::text(item, "area_id");
    node->upid = SquareJson::text(item, "upid");
    node->name = SquareJson::text(item, "name");
    return node;
}

}  // namespace

std::vector<std::shared_ptr<TSRShopsAreaElement>> TSRShopsAreaElement::treeFromList(const nlohmann::json* areaList) {
    std::vector<std::shared_ptr<TSRShopsAreaElement>> tree;
    if (!areaList || !areaList->is_array()) return tree;
    for (const auto& item : *areaList) {
        auto node = nodeOf(item);
        node->subArray.emplace();
        if (const nlohmann::json* sub = SquareJson::list(item, "sub")) {
            for (const auto& child : *sub) node->subArray->push_back(nodeOf(child));
        }
        tree.push_back(std::move(node));
    }
    return tree;
}
