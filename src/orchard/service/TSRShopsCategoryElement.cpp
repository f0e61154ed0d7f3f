#include "orchard/service/TSRShopsCategoryElement.h"

#include "orchard/service/TwoLevelTree.h"

std::vector<std::shared_ptr<TSRShopsCategoryElement>> TSRShopsCategoryElement::treeFromList(const nlohmann::json* cateList) {
    return twoLevelTree(cateList, "cate_id", &TSRShopsCategoryElement::cate_id);
}
