#include "orchard/service/TSRShopsAreaElement.h"

#include "orchard/service/TwoLevelTree.h"

std::vector<std::shared_ptr<TSRShopsAreaElement>> TSRShopsAreaElement::treeFromList(const nlohmann::json* areaList) {
    return twoLevelTree(areaList, "area_id", &TSRShopsAreaElement::area_id);
}
