/*
 * Builds and fills a timeline row. The subviews are made once per cell, and each setStatusFrame
 * call then writes the texts, pictures and frames of one status into them, so a reused cell must
 * have every varying part overwritten.
 */
#include "feed/interaction/appointCirCell.h"

appointCirCell::appointCirCell(platform::ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : TableViewCell(style, reuseIdentifier) {
    setupStatusSubviews();
}

// A dequeued cell that is null or of another type fails the cast, and a new one is made under the
// same identifier.
std::shared_ptr<appointCirCell> appointCirCell::cellWithTableView(platform::ui::TableView& table) {
    if (auto reused = std::dynamic_pointer_cast<appointCirCell>(table.dequeueReusableCellWithIdentifier(kReuseIdentifier)))
        return reused;
    return std::make_shared<appointCirCell>(platform::ui::TableViewCellStyle::Subtitle, kReuseIdentifier);
}

// Parents matter to the layout: the day and month frames are relative to iconView_, the date box
// and text to topView_, but the pictures sit directly on the cell.
void appointCirCell::setupStatusSubviews() {
    topView_ = std::make_shared<platform::ui::ImageView>();
    contentView()->addSubview(topView_);
    setUserInteractionEnabled(true);

    iconView_ = std::make_shared<platform::ui::ImageView>();
    topView_->addSubview(iconView_);
    day_ = std::make_shared<platform::ui::Label>();
    day_->setFont(platform::ui::Font::named("HelveticaNeue", 28));
    day_->setTextColor(platform::ui::Color::rgb(1.0, 0.4, 0.0));
    iconView_->addSubview(day_);
    month_ = std::make_shared<platform::ui::Label>();
    month_->setFont(platform::ui::Font::named("ArialMT", 14));
    iconView_->addSubview(month_);

    photosView_ = std::make_shared<TSRPhotosView>();
    addSubview(photosView_);

    contentLabel_ = std::make_shared<NvEmojiLabel>();
    contentLabel_->setLineBreakMode(platform::ui::LineBreakMode::CharWrap);
    contentLabel_->setUserInteractionEnabled(false);
    contentLabel_->setMultipleTouchEnabled(false);
    contentLabel_->setIsNeedAtAndPoundSign(true);
    contentLabel_->setNumberOfLines(0);
    // Lines as close as the layout measured them.
    contentLabel_->setLineSpacing(0);
    contentLabel_->setFont(platform::ui::Font::named("GeezaPro", 16));
    topView_->addSubview(contentLabel_);
}

void appointCirCell::setStatusFrame(std::shared_ptr<TSRAppointStatusFrame> frame) {
    statusFrame_ = std::move(frame);
    setupOriginalData();
}

// Needs a non-null frame holding a non-null message, as both are dereferenced unchecked. The date
// is cut by position: "yyyy-03-07" gives day "07" and month "03月", while "yyyy-03" has 7
// characters and so gives the month with an empty day.
void appointCirCell::setupOriginalData() {
    const auto& f = *statusFrame_;
    const auto& s = *f.messageElement();
    const std::string date = s.pubDate();
    topView_->setFrame(f.topViewF());
    iconView_->setBackgroundColor(platform::ui::Color::rgb(242 / 255.0, 242 / 255.0, 242 / 255.0, 0.9));
    day_->setText(date.size() >= 10 ? date.substr(8, 2) : "");
    day_->setFrame(f.dayViewF());
    month_->setText(date.size() >= 7 ? date.substr(5, 2) + "月" : "");
    month_->setFrame(f.monthViewF());
    iconView_->setFrame(f.timeViewF());

    contentLabel_->setEmojiText(s.messageContent.value_or(""));
    contentLabel_->setFrame(f.contentLabelF());

    // Set both ways, because a reused cell may still hold the pictures of another status.
    photosView_->setHidden(s.messageContentPics.empty());
    if (!s.messageContentPics.empty()) {
        photosView_->setFrame(f.photosViewF());
        photosView_->setPhotos(s.messageContentPics);
    }
}
