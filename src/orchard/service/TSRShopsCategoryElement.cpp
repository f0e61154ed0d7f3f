#include "orchard/service/TSRShopsCategoryElement.h"

#include "orchard/service/SquareJson.h"

namespace {

std::shared_ptr<TSRShopsCategoryElement> nodeOf(const nlohmann::json& item) {
    auto node = std::make_shared<TSRShopsCategoryElement>();
    node->cate_id = SquareJson::text(item, "cate_id");
    node->upid = SquareJson::text(item, "upid");
    node->name = SquareJson::text(item, "name");
    return node;
}

}  // namespace

std::vector<std::shared_ptr<TSRShopsCategoryElement>> TSRShopsCategoryElement::treeFromList(const nlohmann::json* cateList) {
    std::vector<std::shared_ptr<TSRShopsCategoryElement>> tree;
    if (!cateList || !cateList->is_array()) return tree;
    for (const auto& item : *cateList) {
        auto node = nodeOf(item);
        node->subArray.emplace();
        if (const nlohmann::json* sub = SquareJson::list(item, "sub")) {
            for (const auto& child : *sub) node->subArray->push_back(nodeOf(child));
        }
        tree.push_back(std::move(node));
    }
    return tree;
}
