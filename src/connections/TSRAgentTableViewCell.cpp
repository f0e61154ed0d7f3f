/*
 * Builds an agent row's views once, in the constructor, at fixed frames worked out from the
 * screen's width, and leaves most texts and the pictures for the list to fill in. A row is
 * obtained from cellWithTableView(), and a tap on its avatar travels from the gesture recognizer
 * through iconTap() to the weakly held delegate.
 */
#include "connections/TSRAgentTableViewCell.h"

#include "connections/TSRConnectionsTools.h"

#include "platform/ui/Font.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Screen.h"

using platform::ui::Rect;

TSRAgentTableViewCell::TSRAgentTableViewCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {
    const double w = platform::ui::Screen::main().bounds().width();
    auto* content = contentView();
    iconView_ = std::make_shared<platform::ui::ImageView>(Rect(10, 20, 70, 70));
    iconView_->layer()->setCornerRadius(7);
    iconView_->setClipsToBounds(true);
    iconView_->setUserInteractionEnabled(true);
    iconView_->setAccessibilityIdentifier("meetIcon");
    auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
    // Captures the bare pointer: a shared one would make the cell, its icon view and the
    // recognizer keep each other alive.
    tap->addAction([this](platform::ui::GestureRecognizer&) { iconTap(); });
    iconView_->addGestureRecognizer(tap);
    content->addSubview(iconView_);
    // In the icon's own coordinates, 40 + 30 = 70 puts the badge in the top right corner.
    vipView_ = std::make_shared<platform::ui::ImageView>(Rect(40, 0, 30, 30));
    iconView_->addSubview(vipView_);
    nameLabel_ = std::make_shared<platform::ui::Label>(Rect(90, 20, w - 90, 20));
    nameLabel_->setFont(platform::ui::Font::systemFont(16));
    content->addSubview(nameLabel_);
    // The lines are 14 points high with 2 between them, at y 45, 61 and 77.
    double y = 45;
    for (auto* line : {&industryLabel_, &companyLabel_, &postLabel_}) {
        *line = std::make_shared<platform::ui::Label>(Rect(90, y, 150, 14));
        (*line)->setFont(platform::ui::Font::systemFont(12));
        (*line)->setTextColor(TSRConnectionsTools::captionColor());
        content->addSubview(*line);
        y += 16;
    }
    attentionBtn_ = std::make_shared<platform::ui::Button>(Rect(w - 60, 45, 50, 25));
    attentionBtn_->setBackgroundColor(platform::ui::Color::rgb(1.0, 0.4035, 0));
    attentionBtn_->setTitle(std::string("关注"));
    attentionBtn_->titleLabel()->setFont(platform::ui::Font::systemFont(14));
    attentionBtn_->layer()->setCornerRadius(3);
    content->addSubview(attentionBtn_);
}

std::shared_ptr<TSRAgentTableViewCell> TSRAgentTableViewCell::cellWithTableView(
    platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) {
    // Row 3 asks for "meetCell3"; the section is not part of the name.
    const std::string identifier = "meetCell" + std::to_string(indexPath.row);
    if (auto reused =
            std::dynamic_pointer_cast<TSRAgentTableViewCell>(table.dequeueReusableCellWithIdentifier(identifier))) {
        // Nothing here clears the userId, delegate or texts of its last use, so the caller must
        // set them again.
        return reused;
    }
    return std::make_shared<TSRAgentTableViewCell>(platform::ui::TableViewCellStyle::Subtitle, identifier);
}

void TSRAgentTableViewCell::iconTap() {
    if (auto d = delegate_.lock()) d->iconTap(*this);
}
