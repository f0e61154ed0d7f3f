#pragma once

#include "orchard/service/TSRShopsAreaElement.h"
#include "reimbursement/TSRShopTreeSelectView.h"

#include "platform/foundation/WeakRef.h"

#include <memory>

// The receiver of the merchant area picker's choice: the first-level area and the second-level
// one (null when the first has no children).
class TSRShopAreaSelectViewDelegate {
public:
    virtual ~TSRShopAreaSelectViewDelegate() = default;
    virtual void finishPickingShopAreaWithL1Area(const std::shared_ptr<TSRShopsAreaElement>& l1Area,
                                                 const std::shared_ptr<TSRShopsAreaElement>& l2Area) = 0;
};

// The merchant area of the upload form, from the server's area tree (TSRShopTreeSelectView,
// nodes matched by area_id). Made with std::make_shared, one per opening. Main thread.
class TSRShopAreaSelectView final : public TSRShopTreeSelectView<TSRShopsAreaElement> {
public:
    TSRShopAreaSelectView() : TSRShopTreeSelectView(&TSRShopsAreaElement::area_id) {}

    const Tree& areaDataSource() const { return dataSource(); }
    void setAreaDataSource(Tree tree) { setDataSource(std::move(tree)); }
    const NodePtr& currentL1AreaElement() const { return currentL1(); }
    void setCurrentL1AreaElement(NodePtr node) { setCurrentL1(std::move(node)); }
    const NodePtr& currentL2AreaElement() const { return currentL2(); }
    void setCurrentL2AreaElement(NodePtr node) { setCurrentL2(std::move(node)); }
    const Tree& l2AreaArray() const { return l2Array(); }
    void setDelegate(platform::WeakRef<TSRShopAreaSelectViewDelegate> delegate) { delegate_ = std::move(delegate); }
    void updateShopAreaPickerView() { updatePickerView(); }

protected:
    void report() override {
        if (auto d = delegate_.lock()) d->finishPickingShopAreaWithL1Area(currentL1(), currentL2());
    }

private:
    platform::WeakRef<TSRShopAreaSelectViewDelegate> delegate_;
};
