/*
 * Builds bar items from a title, image, custom view or system item, and fires their action. Each
 * factory fills in a default item directly, without notifying a listener, since none can be set
 * yet. A tap ends in trigger, which passes the item itself to the bound action.
 */
#include "platform/ui/BarButtonItem.h"

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace platform::ui {

std::shared_ptr<BarButtonItem> BarButtonItem::withTitle(std::string title, BarButtonItemStyle style) {
    auto item = std::make_shared<BarButtonItem>();
    item->title_ = std::move(title);
    item->style_ = style;
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withImage(std::shared_ptr<const Image> image, BarButtonItemStyle style) {
    auto item = std::make_shared<BarButtonItem>();
    item->image_ = std::move(image);
    item->style_ = style;
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withCustomView(std::shared_ptr<View> view) {
    auto item = std::make_shared<BarButtonItem>();
    item->customView_ = std::move(view);
    return item;
}

namespace {
// The platform's titles for its system items, in Chinese as the client runs.
std::string systemTitle(BarButtonSystemItem system) {
    switch (system) {
    case BarButtonSystemItem::Done: return std::string("完成");
    case BarButtonSystemItem::Cancel: return std::string("取消");
    case BarButtonSystemItem::Edit: return std::string("编辑");
    case BarButtonSystemItem::Save: return std::string("存储");
    case BarButtonSystemItem::Add: return std::string(1, '+');
    case BarButtonSystemItem::Undo: return std::string("撤销");
    case BarButtonSystemItem::Redo: return std::string("重做");
    // Spaces and the items without a text here get an empty title; a bar can still tell them by
    // systemItem().
    default: return {};
    }
}
}  // namespace

std::shared_ptr<BarButtonItem> BarButtonItem::withSystemItem(BarButtonSystemItem system) {
    auto item = std::make_shared<BarButtonItem>();
    item->system_ = system;
    item->title_ = systemTitle(system);
    // Done and Save are the two system items that take the emphasised style; the others stay
    // Plain.
    if (system == BarButtonSystemItem::Done || system == BarButtonSystemItem::Save) item->style_ = BarButtonItemStyle::Done;
    return item;
}

void BarButtonItem::trigger() {
    if (!enabled_ || !hasAction_) return;
    // Holds the item for the length of the call, as the action may drop the last outside reference
    // to it. The item must therefore be owned by a shared_ptr, or shared_from_this throws.
    auto self = shared_from_this();
    action_.invoke(*this);
}

}  // namespace platform::ui
