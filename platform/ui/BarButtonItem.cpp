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

std::shared_ptr<BarButtonItem> BarButtonItem::withSystemItem(BarButtonSystemItem system) {
    auto item = std::make_shared<BarButtonItem>();
    item->system_ = system;
    switch (system) {
    case BarButtonSystemItem::Done: item->title_ = "完成"; item->style_ = BarButtonItemStyle::Done; break;
    case BarButtonSystemItem::Cancel: item->title_ = "取消"; break;
    case BarButtonSystemItem::Edit: item->title_ = "编辑"; break;
    case BarButtonSystemItem::Save: item->title_ = "存储"; item->style_ = BarButtonItemStyle::Done; break;
    case BarButtonSystemItem::Add: item->title_ = "+"; break;
    case BarButtonSystemItem::Undo: item->title_ = "撤销"; break;
    case BarButtonSystemItem::Redo: item->title_ = "重做"; break;
    default: break;
    }
    return item;
}

void BarButtonItem::trigger() {
    if (!enabled_ || !hasAction_) return;
    auto self = shared_from_this();
    action_.invoke(*this);
}

}  // namespace platform::ui
