#pragma once

#include "reimbursement/TSRPayColumnsSelectView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// A two-level tree of the merchant lists (areas, categories) in the two-column picker: the
// first-level nodes on the left, the children of the chosen one on the right. The caller sets
// the tree and the pair it chose last (nodes are matched by their id text, so a pair from a tree
// fetched earlier still finds its rows), then calls show(); with no first-level node preset the
// first node and its first child are the choice. "确定" hands over the pair, the second node
// null when the first has no children. The nodes belong to the caller and are never changed.
// `Node` is TSRShopsAreaElement or TSRShopsCategoryElement. Main thread.
template <class Node>
class TSRShopTreeSelectView : public TSRPayColumnsSelectView {
public:
    using NodePtr = std::shared_ptr<Node>;
    using Tree = std::vector<NodePtr>;

    explicit TSRShopTreeSelectView(std::optional<std::string> Node::*id) : id_(id) {}

    const Tree& dataSource() const { return tree_; }
    void setDataSource(Tree tree) { tree_ = std::move(tree); }
    const NodePtr& currentL1() const { return l1_; }
    void setCurrentL1(NodePtr node) { l1_ = std::move(node); }
    const NodePtr& currentL2() const { return l2_; }
    void setCurrentL2(NodePtr node) { l2_ = std::move(node); }
    const Tree& l2Array() const { return l2Array_; }

    // The preselection show() runs once the overlay is laid.
    void updatePickerView() {
        if (auto at = indexOf(tree_, l1_); at >= 0) l2Array_ = childrenOf(tree_[static_cast<std::size_t>(at)]);
        const int left = indexOf(tree_, l1_);
        const int right = indexOf(l2Array_, l2_);
        selectRows(left >= 0 ? left : static_cast<int>(tree_.size()) / 2,
                   right >= 0 ? right : static_cast<int>(l2Array_.size()) / 2);
    }

    int pickerViewNumberOfRowsInComponent(platform::ui::PickerView&, int component) override {
        return static_cast<int>(component == 0 ? tree_.size() : l2Array_.size());
    }
    void pickerViewDidSelectRowInComponent(platform::ui::PickerView& picker, int row, int component) override {
        if (component == 0) {
            if (row < 0 || row >= static_cast<int>(tree_.size())) return;
            l1_ = tree_[static_cast<std::size_t>(row)];
            l2Array_ = childrenOf(l1_);
            l2_ = l2Array_.empty() ? nullptr : l2Array_.front();
            picker.selectRow(0, 1, false);
            picker.reloadComponent(1);
        } else if (row >= 0 && row < static_cast<int>(l2Array_.size())) {
            l2_ = l2Array_[static_cast<std::size_t>(row)];
        }
    }

protected:
    std::string titleForRow(int row, int component) override {
        const Tree& list = component == 0 ? tree_ : l2Array_;
        if (row < 0 || row >= static_cast<int>(list.size())) return {};
        return list[static_cast<std::size_t>(row)]->name.value_or("");
    }
    // The default choice: the first node and its first child.
    void willShow() override {
        if (l1_ || tree_.empty()) return;
        l1_ = tree_.front();
        l2Array_ = childrenOf(l1_);
        l2_ = l2Array_.empty() ? nullptr : l2Array_.front();
    }
    void didShow() override { updatePickerView(); }
    void didClose() override { l2Array_.clear(); }

private:
    static Tree childrenOf(const NodePtr& node) { return node && node->subArray ? *node->subArray : Tree{}; }
    int indexOf(const Tree& list, const NodePtr& node) const {
        if (!node) return -1;
        for (std::size_t i = 0; i < list.size(); ++i) {
            if ((*list[i]).*id_ == (*node).*id_) return static_cast<int>(i);
        }
        return -1;
    }

    std::optional<std::string> Node::*id_;
    Tree tree_;
    NodePtr l1_;
    NodePtr l2_;
    Tree l2Array_;
};
