#pragma once

#include "core/TSRUserElement.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// One friend of a walk strip (the orchard's and a friend's garden's): a card with the friend's
// avatar and VIP badge, and the name below it. The strip is a table turned a quarter turn
// anticlockwise; the cell turns its card and name back so that they stand upright. Main thread.
class TSRFriendsWalkTableViewCell : public platform::ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "Cell";

    TSRFriendsWalkTableViewCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier);

    platform::ui::ImageView* walkHeadImageView() const { return walkHeadImageView_.get(); }
    platform::ui::ImageView* walkVIPImageView() const { return walkVIPImageView_.get(); }
    platform::ui::ImageView* backgroundImageView() const { return backgroundImageView_.get(); }
    platform::ui::Label* walkNickNameLabel() const { return walkNickNameLabel_.get(); }

    // What a new cell of a walk strip is given once: a grey selection, the orange centred name
    // wrapped by characters, and the card and name turned upright.
    void setUpForWalkStrip();
    // Shows a friend: the note when there is one, else the nickname; the card; the VIP badge
    // of the friend's tier (none for "0"); the avatar, with the default one until it comes.
    void showFriend(const TSRUserElement& user);

    // A walk strip in `holder` (a dialog's content area, 290 x 199): a table turned a quarter
    // turn anticlockwise about its top-left corner, which stands at (15, 195), so that on
    // screen it spans (15, 75) to (272, 195); a 70-point column per friend, no separators.
    static std::shared_ptr<platform::ui::TableView> addStrip(
        platform::ui::View& holder, platform::WeakRef<platform::ui::TableViewDataSource> dataSource,
        platform::WeakRef<platform::ui::TableViewDelegate> delegate);
    // The strip's cell for `user` (nothing shown for none): reused under "Cell" or made and set
    // up once, clear, with no highlight when chosen.
    static std::shared_ptr<TSRFriendsWalkTableViewCell> dequeueForStrip(platform::ui::TableView& tableView,
                                                                        const TSRUserElement* user);
    static constexpr double kStripRowHeight = 70;

private:
    void createWalkCell();

    std::shared_ptr<platform::ui::ImageView> walkHeadImageView_;
    std::shared_ptr<platform::ui::ImageView> walkVIPImageView_;
    std::shared_ptr<platform::ui::ImageView> backgroundImageView_;
    std::shared_ptr<platform::ui::Label> walkNickNameLabel_;
};
