/*
 * Checks the rows of the chat table: which bubble a row carries, how high it is, where its parts
 * lie, and how it follows its model. rowFor builds a single row on the screen in the order the
 * table would, and ChatRowsTableSource later drives a real table with reuse. A row's bubble kind
 * goes with its identifier, so a row may be bound again just to models that yield the same
 * identifier. Events climb from a bubble or button through the row to the screen, where the tests
 * read them by name and by the object they carry.
 */
#include "ChatRowsTest.h"

#include "chat/VXChatAudioBubbleView.h"
#include "chat/VXChatImageBubbleView.h"
#include "chat/VXChatLocationBubbleView.h"
#include "chat/VXChatTextBubbleView.h"
#include "chat/VXChatTimeCell.h"
#include "chat/VXChatVideoBubbleView.h"
#include "chat/VXChatViewCell.h"

#include "platform/foundation/Paths.h"
#include "platform/ui/Image.h"

#include "platform/ui/TableView.h"

#include <optional>
#include <typeinfo>
#include <variant>

using platform::ui::IndexPath;
using platform::ui::Rect;
using platform::ui::Size;

namespace {

// Rows made by rowFor stay on the screen until removed, so loops take each one off before the next
// is placed at the same spot.
class VXChatViewCellTest : public ChatRowsTest {
protected:
    // A row built and bound as the chat table does, 320 wide, laid out on the screen.
    std::shared_ptr<VXChatViewCell> rowFor(const std::shared_ptr<MessageModel>& model, double y = 0) {
        // The model is given twice: the constructor needs it to pick the bubble kind and side,
        // while setMessageModel below fills in the content.
        auto cell = std::make_shared<VXChatViewCell>(*model, VXChatViewBaseCell::cellIdentifierForMessageModel(*model));
        cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
        // The height comes from the static method, which accepts a null table and an empty index
        // path here, so a row can be sized before it is bound.
        cell->setFrame(Rect(0, y, 320, VXChatViewCell::tableViewHeightForRowAtIndexPathWithObject(nullptr, {}, *model)));
        cell->setMessageModel(model);
        screen_->view()->addSubview(cell);
        driver_.settle();
        return cell;
    }
};

}  // namespace

TEST_F(VXChatViewCellTest, ReuseIdentifierNamesSideAndBubbleKind) {
    // An unknown type such as 9 or 0 keeps the part of the identifier that names the side, and its
    // row has no bubble at all.
    struct Case {
        std::int32_t type;
        bool sender;
        const char* identifier;
        const std::type_info* bubble;  // nullptr: none
    } cases[] = {
        {MessageModel::Text, true, "MessageCellSenderText", &typeid(VXChatTextBubbleView)},
        {MessageModel::Image, false, "MessageCellReceiverImage", &typeid(VXChatImageBubbleView)},
        {MessageModel::Video, true, "MessageCellSenderVideo", &typeid(VXChatVideoBubbleView)},
        {MessageModel::Location, false, "MessageCellReceiverLocation", &typeid(VXChatLocationBubbleView)},
        {MessageModel::Voice, false, "MessageCellReceiverAudio", &typeid(VXChatAudioBubbleView)},
        {9, true, "MessageCellSender", nullptr},
        {0, false, "MessageCellReceiver", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.identifier);
        auto model = message(c.type, c.sender, "你好");
        EXPECT_EQ(VXChatViewBaseCell::cellIdentifierForMessageModel(*model), c.identifier);
        auto cell = rowFor(model);
        EXPECT_EQ(cell->reuseIdentifier(), c.identifier);
        if (c.bubble) {
            // The assertion has to come first: typeid on a dereferenced null pointer throws.
            ASSERT_NE(cell->bubbleView(), nullptr);
            // typeid compares the exact class; a dynamic_cast would also accept a class derived
            // from the expected one.
            EXPECT_EQ(typeid(*cell->bubbleView()), *c.bubble);
            EXPECT_EQ(cell->bubbleView()->model(), model);
        } else {
            EXPECT_EQ(cell->bubbleView(), nullptr);
        }
        cell->removeFromSuperview();
    }
}

TEST_F(VXChatViewCellTest, RowHeightIsTheWholeBubbleOrTheAvatarsRoomPlusEight) {
    // The row takes the bubble's height without its fraction, at least 50, and adds 8. A 600 x 98
    // picture scales to 19.6 high, its bubble is 35.6, and the floor gives 58. A 1200 x 1049
    // picture scales to 104.9, its bubble is 120.9, cut to 120, and the row is 128. For the
    // received group text the floor is 70, which gives 78.
    struct Case {
        const char* name;
        std::int32_t type;
        bool sender;
        bool group;
        Size picture;
        double height;
    } cases[] = {
        {"bubble 35.6 is below the minimum", MessageModel::Image, true, false, {600, 98}, 58},
        {"bubble 120.9 is cut to 120", MessageModel::Image, true, false, {1200, 1049}, 128},
        {"square picture", MessageModel::Image, false, false, {0, 0}, 144},
        {"received in a group makes room for the name", MessageModel::Text, false, true, {}, 78},
        {"sent in a group has no name", MessageModel::Text, true, true, {}, 58},
        {"voice", MessageModel::Voice, false, false, {}, 58},
        {"location", MessageModel::Location, true, false, {}, 119},
        {"video like a picture", MessageModel::Video, true, false, {300, 600}, 144},
        {"a type without bubble", 9, false, false, {}, 58},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = message(c.type, c.sender, "ok");
        model->isChatGroup = c.group;
        model->size = c.picture;
        EXPECT_EQ(VXChatViewCell::tableViewHeightForRowAtIndexPathWithObject(nullptr, IndexPath::forRow(3, 0), *model), c.height);
        // The base class answers 48 for each of these models, so a caller has to ask the derived
        // class to get the height of a row with a bubble.
        EXPECT_EQ(VXChatViewBaseCell::tableViewHeightForRowAtIndexPathWithObject(nullptr, {}, *model), 48);
    }
}

TEST_F(VXChatViewCellTest, LayoutPutsBubbleBesideTheAvatarOnTheSendersSide) {
    // From the right edge of the 320-point row: 5 free, the 40-point avatar at 275, 5 free, then
    // the 81-point bubble at 189. The status controls are 5 further left at 164, centred on the
    // bubble: 8 + 20.5 - 10 = 18.5.
    auto sent = rowFor(message(MessageModel::Voice, true), 0);
    EXPECT_EQ(sent->headImageView()->frame(), Rect(275, 8, 40, 40));
    EXPECT_EQ(sent->bubbleView()->frame(), Rect(275 - 5 - 81, 8, 81, 41));
    EXPECT_EQ(sent->activityView()->frame(), Rect(275 - 5 - 81 - 5 - 20, 8 + 20.5 - 10, 20, 20));
    EXPECT_EQ(sent->retryButton()->frame(), Rect(0, 0, 20, 20));
    EXPECT_TRUE(sent->canBecomeFirstResponder());

    auto received = message(MessageModel::Voice, false);
    received->isChatGroup = true;
    received->username = "小明";
    // The row is placed at 100, below the first one, but the frames that follow are relative to
    // the row and do not contain that offset.
    auto row = rowFor(received, 100);
    EXPECT_EQ(row->headImageView()->frame(), Rect(5, 8, 40, 40));
    EXPECT_EQ(row->bubbleView()->frame(), Rect(50, 8, 81, 41));
    // The name lies right under the avatar, from 48 to 68, which is why a received group row needs
    // the extra 20 points of height.
    EXPECT_EQ(row->nameLabel()->frame(), Rect(5, 48, 40, 20));
    EXPECT_FALSE(row->nameLabel()->isHidden());
    EXPECT_EQ(row->nameLabel()->text(), "小明");
    // A received row has no status views, so these accessors return null and callers must check
    // before using them.
    EXPECT_EQ(row->activityView(), nullptr);
    EXPECT_EQ(row->retryButton(), nullptr);
    EXPECT_EQ(row->headImageView()->image()->name(), "chatListCellHead");
}

TEST_F(VXChatViewCellTest, NameShowsOnlyOnReceivedGroupMessages) {
    struct Case {
        bool sender;
        bool group;
        bool shown;
    } cases[] = {{false, true, true}, {true, true, false}, {false, false, false}, {true, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.sender ? "sent" : "received") + (c.group ? " group" : " single"));
        auto model = message(MessageModel::Text, c.sender, "你好");
        model->isChatGroup = c.group;
        // The name is set in each case, so a hidden label is due to the side or the group flag and
        // not to a missing name.
        model->username = "sender";
        auto cell = rowFor(model);
        EXPECT_EQ(!cell->nameLabel()->isHidden(), c.shown);
        cell->removeFromSuperview();
    }
}

// Each state is bound on the same row in turn, as the chat screen reloads it; a status the
// row does not know leaves the controls as the one before left them.
TEST_F(VXChatViewCellTest, SendStatusControlsFollowTheModelsStatus) {
    auto model = message(MessageModel::Text, true, "你好");
    model->status = MessageModel::Delivering;
    auto cell = rowFor(model);
    // The order of the cases is part of the test: each one starts from what the case before left
    // behind. Moving an unknown status would change what it is expected to keep, and "delivering
    // again" shows that the retry button goes away after a failure.
    struct Case {
        const char* name;
        std::int32_t status;
        bool container;
        bool spinning;
        bool retry;
    } cases[] = {
        {"delivering", MessageModel::Delivering, true, true, false},
        {"failed", MessageModel::Failed, true, false, true},
        {"unknown keeps failed", 0, true, false, true},
        {"delivering again", MessageModel::Delivering, true, true, false},
        {"delivered", MessageModel::Delivered, false, false, false},
        {"unknown keeps delivered", 7, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        model->status = c.status;
        // Changing the status on the model is followed by binding the same pointer again, so the
        // row must refresh even though the object is the one it already holds.
        cell->setMessageModel(model);
        driver_.settle();
        EXPECT_EQ(!cell->activityView()->isHidden(), c.container);
        EXPECT_EQ(cell->activtiy()->isAnimating(), c.spinning);
        // The button and the spinner sit in the container, so their own hidden flags say nothing
        // once it is hidden and are left unchecked. The spinner must have stopped in either case.
        if (c.container) {
            EXPECT_EQ(!cell->retryButton()->isHidden(), c.retry);
            EXPECT_EQ(!cell->activtiy()->isHidden(), c.spinning);
        }
    }
    EXPECT_EQ(cell->retryButton()->backgroundImage(platform::ui::ControlState::Normal)->name(), "messageSendFail.png");
}

TEST_F(VXChatViewCellTest, ReceivedRowsHaveNoStatusControlsWhateverTheStatus) {
    for (const std::int32_t status : {1, 2, 3}) {
        auto model = message(MessageModel::Text, false, "你好");
        model->status = status;
        auto cell = rowFor(model);
        // Null is expected here, not a hidden view, and this holds for each of the three statuses
        // tried.
        EXPECT_EQ(cell->activityView(), nullptr);
        EXPECT_EQ(cell->activtiy(), nullptr);
        EXPECT_EQ(cell->retryButton(), nullptr);
        cell->removeFromSuperview();
    }
}

TEST_F(VXChatViewCellTest, ResendAvatarAndBubbleTapsReachTheScreenByName) {
    auto model = message(MessageModel::Location, true);
    // The retry button shows just for a failed message; with another status there would be nothing
    // to tap below.
    model->status = MessageModel::Failed;
    auto cell = rowFor(model);
    ASSERT_FALSE(cell->retryButton()->isHidden());

    ASSERT_TRUE(driver_.tap(cell->retryButton()));
    ASSERT_TRUE(driver_.tap(cell->headImageView()));
    ASSERT_TRUE(driver_.tap(cell->bubbleView()));
    // The extra parentheses keep the commas inside the braces from being read as separators
    // between macro arguments.
    ASSERT_EQ(screen_->names(), (std::vector<std::string>{std::string(kResendButtonTapEventName),
                                                          std::string(kRouterEventChatHeadImageTapEventName),
                                                          std::string(kRouterEventLocationBubbleTapEventName)}));
    // The resend event carries the row itself under its own key, while the avatar and bubble
    // events carry the model under "message". A handler has to ask for the right type and key.
    EXPECT_EQ(screen_->value<VXChatViewCell>(0, "kShouldResendCell"), cell);
    EXPECT_EQ(screen_->value<MessageModel>(1, "message"), model);
    EXPECT_EQ(screen_->value<MessageModel>(2, "message"), model);
}

TEST_F(VXChatViewCellTest, AnEventNoResponderTakesIsDropped) {
    auto model = message(MessageModel::Image, false);
    // This row is made without rowFor, since that would add it to the screen and give its events
    // somewhere to go.
    auto cell = std::make_shared<VXChatViewCell>(*model, "MessageCellReceiverImage");
    cell->setMessageModel(model);
    // Not in a window: the chain ends at the row.
    cell->routerEventWithName("kRouterEventImageBubbleTapEventName", {{"message", model}});
    // The first call enters at the row, this one at the bubble below it, so the event has to climb
    // a step before the chain ends.
    platform::ui::routeEvent(cell->bubbleView(), "anything", {});
    EXPECT_TRUE(screen_->events.empty());
}

// A reused row shows the new model: its bubble is bound and sized again.
TEST_F(VXChatViewCellTest, ReboundRowShowsTheNewModel) {
    auto first = message(MessageModel::Text, false, "你好");
    auto cell = rowFor(first);
    // Both messages are received texts and so share an identifier, which is what lets one row
    // serve both.
    auto second = message(MessageModel::Text, false, "今晚浇水了吗");
    cell->setMessageModel(second);
    driver_.settle();
    EXPECT_EQ(cell->messageModel(), second);
    EXPECT_EQ(cell->bubbleView()->model(), second);
    // Six characters make 6 * 14 + 24 = 108; a row that kept the first model's size would still be
    // 28 + 24 = 52 wide.
    EXPECT_EQ(cell->bubbleView()->frame(), Rect(50, 8, 6 * 14 + 24, 40));
}

TEST_F(VXChatViewCellTest, TimeRowShowsItsTextCentredInGrey) {
    // The cell is never put on a screen or laid out, so the style checked here has to be in place
    // without a layout pass.
    VXChatTimeCell cell(platform::ui::TableViewCellStyle::Default, "MessageCellTime");
    cell.textLabel()->setText("昨天 10:30");
    EXPECT_EQ(cell.reuseIdentifier(), "MessageCellTime");
    EXPECT_EQ(cell.selectionStyle(), platform::ui::TableViewCellSelectionStyle::None);
    EXPECT_EQ(cell.textLabel()->textAlignment(), platform::ui::TextAlignment::Center);
    EXPECT_EQ(cell.textLabel()->font(), platform::ui::Font::systemFont(14));
    EXPECT_EQ(cell.textLabel()->textColor(), platform::ui::Color::gray());
    EXPECT_EQ(cell.backgroundColor(), platform::ui::Color::clear());
}

// The avatar shows the placeholder until the address given loads; an address that is neither
// a web address nor a local file of the model's is never fetched.
TEST_F(VXChatViewCellTest, AvatarLoadsWebAndLocalAddressesOnly) {
    // The bundled picture's path becomes a file address, the one form in this table that is
    // expected to load.
    const auto file = "file://" + platform::bundle::pathForResource("user_default_avatar@2x", "png").string();
    struct Case {
        const char* name;
        std::string address;
        bool loads;
    } cases[] = {
        {"own avatar file", file, true},
        {"no address", "", false},
        {"other scheme", "ftp://example.invalid/a.png", false},
        {"bare path", "/etc/passwd", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = message(MessageModel::Text, true, "你好");
        model->headImageURL = c.address;
        auto cell = rowFor(model);
        const auto* avatar = cell->headImageView();
        // The name tells a loaded picture from the placeholder. The image is read again on each
        // call because loading replaces it later.
        const auto loaded = [&] { return avatar->image() && avatar->image()->name() != "chatListCellHead"; };
        if (c.loads) {
            EXPECT_TRUE(waitFor(loaded));
        } else {
            // Waiting until nothing is left to run gives a wrongly started load time to finish;
            // checking at once would pass too early.
            runUntilIdle();
            EXPECT_FALSE(loaded());
        }
        cell->removeFromSuperview();
    }
}

namespace {

// The chat table's rows as the chat screen makes them: a text entry is a time row, a model a
// message row dequeued by its identifier.
class ChatRowsTableSource : public platform::ui::TableViewDataSource, public platform::ui::TableViewDelegate {
public:
    // The order of the alternatives matters: text is index 0 and the model index 1, and the height
    // method below reads the model by that index.
    std::vector<std::variant<std::string, std::shared_ptr<MessageModel>>> entries;

    int tableViewNumberOfRowsInSection(platform::ui::TableView&, int) override { return static_cast<int>(entries.size()); }
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView& table,
                                                                               const IndexPath& ip) override {
        // at() throws when the table asks for a row past the end, as it could if the entries
        // shrank without a reload.
        const auto& entry = entries.at(static_cast<std::size_t>(ip.row));
        if (const auto* text = std::get_if<std::string>(&entry)) {
            auto cell = table.dequeueReusableCellWithIdentifier("MessageCellTime");
            // The queue may be empty, so a null result means a new cell. The identifier has to
            // match the one asked for above, or the cell would not be found for reuse.
            if (!cell) cell = std::make_shared<VXChatTimeCell>(platform::ui::TableViewCellStyle::Default, "MessageCellTime");
            cell->textLabel()->setText(*text);
            return cell;
        }
        const auto& model = std::get<std::shared_ptr<MessageModel>>(entry);
        const std::string identifier = VXChatViewBaseCell::cellIdentifierForMessageModel(*model);
        // The cast turns both an empty queue and a cell of another class into null, so either way
        // a new row is built.
        auto cell = std::dynamic_pointer_cast<VXChatViewCell>(table.dequeueReusableCellWithIdentifier(identifier));
        if (!cell) cell = std::make_shared<VXChatViewCell>(*model, identifier);
        cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
        // A reused row still holds its previous message, so binding has to happen for new and
        // reused rows alike.
        cell->setMessageModel(model);
        return cell;
    }
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView& table, const IndexPath& ip) override {
        const auto& entry = entries.at(static_cast<std::size_t>(ip.row));
        // Heights are worked out from the entry alone, without a cell, and have to agree with the
        // kind of row the method above returns.
        if (std::holds_alternative<std::string>(entry)) return VXChatTimeCell::kRowHeight;
        return VXChatViewCell::tableViewHeightForRowAtIndexPathWithObject(&table, ip, *std::get<1>(entry));
    }
};

}  // namespace

// In the chat table: rows take their heights, taps climb from bubble and row through the table
// to the screen, and a reloaded table hands each model a row of its own kind.
TEST_F(VXChatViewCellTest, RowsInTheChatTableSizeAndRouteTheirTaps) {
    auto source = std::make_shared<ChatRowsTableSource>();
    auto picture = message(MessageModel::Image, false);
    auto failed = message(MessageModel::Text, true, "你好");
    failed->status = MessageModel::Failed;
    source->entries = {std::string("10:30"), picture, failed};
    // The three rows need 40 + 144 + 58 = 242 points and the table is 548 high, so all of them are
    // visible and can be fetched and tapped.
    auto table = std::make_shared<platform::ui::TableView>(Rect(0, 20, 320, 548));
    table->setDataSource(source);
    table->setDelegate(source);
    screen_->view()->addSubview(table);
    table->reloadData();
    driver_.settle();

    auto* pictureRow = dynamic_cast<VXChatViewCell*>(table->cellForRowAtIndexPath(IndexPath::forRow(1, 0)));
    auto* failedRow = dynamic_cast<VXChatViewCell*>(table->cellForRowAtIndexPath(IndexPath::forRow(2, 0)));
    ASSERT_NE(pictureRow, nullptr);
    ASSERT_NE(failedRow, nullptr);
    // Row frames are relative to the table's content: the time row takes 0 to 40, the picture 40
    // to 184, and the text row starts there.
    EXPECT_EQ(pictureRow->frame(), Rect(0, 40, 320, 144));
    EXPECT_EQ(failedRow->frame(), Rect(0, 184, 320, 58));

    ASSERT_TRUE(driver_.tap(pictureRow->bubbleView()));
    ASSERT_TRUE(driver_.tap(failedRow->retryButton()));
    ASSERT_EQ(screen_->names(), (std::vector<std::string>{std::string(kRouterEventImageBubbleTapEventName),
                                                          std::string(kResendButtonTapEventName)}));
    EXPECT_EQ(screen_->value<MessageModel>(0, "message"), picture);
    // The event must carry the very row that was tapped, so the pointers are compared.
    EXPECT_EQ(screen_->value<VXChatViewCell>(1, "kShouldResendCell").get(), failedRow);

    // The screen marks the message delivered and reloads: the same kinds, the controls gone.
    failed->status = MessageModel::Delivered;
    // Swapping the two messages makes rows 1 and 2 change kind, so a cell reused by position
    // instead of by identifier would have the wrong bubble.
    source->entries = {std::string("10:30"), failed, picture};
    table->reloadData();
    driver_.settle();
    // Rows are looked up again after the reload, because the table may hand out other cells and
    // the earlier pointers no longer count.
    auto* sentRow = dynamic_cast<VXChatViewCell*>(table->cellForRowAtIndexPath(IndexPath::forRow(1, 0)));
    ASSERT_NE(sentRow, nullptr);
    EXPECT_EQ(sentRow->reuseIdentifier(), "MessageCellSenderText");
    EXPECT_NE(dynamic_cast<VXChatTextBubbleView*>(sentRow->bubbleView()), nullptr);
    // A sent row keeps its status container after delivery and just hides it, unlike a received
    // row, which has none.
    EXPECT_TRUE(sentRow->activityView()->isHidden());
    EXPECT_NE(dynamic_cast<VXChatImageBubbleView*>(
                  dynamic_cast<VXChatViewCell*>(table->cellForRowAtIndexPath(IndexPath::forRow(2, 0)))->bubbleView()),
              nullptr);
}
