#pragma once

#include "orchard/service/TSRShopsCategoryElement.h"
#include "reimbursement/TSRShopTreeSelectView.h"

#include "platform/foundation/WeakRef.h"

#include <memory>

// The receiver of the merchant category picker's choice: the first-level category and the
// second-level one (null when the first has no children).
class TSRShopCategorySelectViewDelegate {
public:
    virtual ~TSRShopCategorySelectViewDelegate() = default;
    virtual void finishPickingShopCategoryWithL1Category(const std::shared_ptr<TSRShopsCategoryElement>& l1Category,
                                                         const std::shared_ptr<TSRShopsCategoryElement>& l2Category) = 0;
};

// The merchant category of the upload form, from the server's category tree
// (TSRShopTreeSelectView, nodes matched by cate_id). Made with std::make_shared, one per
// opening. Main thread.
class TSRShopCategorySelectView final : public TSRShopTreeSelectView<TSRShopsCategoryElement> {
public:
    TSRShopCategorySelectView() : TSRShopTreeSelectView(&TSRShopsCategoryElement::cate_id) {}

    const Tree& categoryDataSource() const { return dataSource(); }
    void setCategoryDataSource(Tree tree) { setDataSource(std::move(tree)); }
    const NodePtr& currentL1CategoryElement() const { return currentL1(); }
    void setCurrentL1CategoryElement(NodePtr node) { setCurrentL1(std::move(node)); }
    const NodePtr& currentL2CategoryElement() const { return currentL2(); }
    void setCurrentL2CategoryElement(NodePtr node) { setCurrentL2(std::move(node)); }
    const Tree& l2CategoryArray() const { return l2Array(); }
    void setDelegate(platform::WeakRef<TSRShopCategorySelectViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    void updateShopCategoryPickerView() { updatePickerView(); }

protected:
    void report() override {
        if (auto d = delegate_.lock()) d->finishPickingShopCategoryWithL1Category(currentL1(), currentL2());
    }

private:
    platform::WeakRef<TSRShopCategorySelectViewDelegate> delegate_;
};
