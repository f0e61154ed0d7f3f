#include "orchard/service/TSRShopsCategoryElement.h"

#include "orchard/service/SquareJson.h"

std::vector<std::shared_ptr<TSRShopsCategoryElement>> TSRShopsCategoryElement::treeFromList(const nlohmann::json* cateList) {
    return SquareJson::twoLevelTree(cateList, "cate_id", &TSRShopsCategoryElement::cate_id);
}
