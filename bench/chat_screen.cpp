// The chat screen on a conversation of 1,000 stored messages of mixed kinds (texts with custom
// and system emoji, pictures with their thumbnails, voices, locations), with the Pango measurer
// and the Cairo renderer the window uses:
// - opening it: the screen made and pushed, its first page built, laid out and drawn once, with
//   its pictures decoded afresh and with them at hand;
// - a pull-down page of 20 older messages, from the freshly opened chat and deeper in the
//   history (the argument: how many messages the chat shows before the pull);
// - laying out 1,000 text rows with emoji (row heights and bubble sizes), texts never measured
//   before and the same rows again;
// - sending a text: the send key on a typed text to its row laid out on screen, delivering
//   (the service holds its answer back, as a network does).
#include "ListScreenBench.h"

#include "chat/ChatViewController.h"
#include "chat/DXMessageToolBar.h"
#include "chat/MessageModelManager.h"
#include "chat/RvMessageTextView.h"
#include "chat/VXChatTextBubbleView.h"
#include "chat/VXChatViewCell.h"

#include "platform/foundation/Dates.h"
#include "platform/foundation/Paths.h"
#include "platform/media/ImageCodec.h"
#include "platform/render/ImageSurfaceCache.h"
#include "platform/render/RenderSupport.h"
#include "platform/render/ScreenRenderer.h"
#include "platform/services/ImChatManager.h"
#include "platform/services/ImClient.h"
#include "platform/services/ImConversation.h"
#include "platform/services/ImLocalService.h"
#include "platform/testing/ImHeldSendService.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using platform::im::ImMessage;
using platform::im::ImMessageBody;

constexpr const char* kOwn = "100200";
constexpr const char* kPeer = "100300";
constexpr int kStoredMessages = 1000;
constexpr int kRows = 1000;

// Texts as people write them: custom emoji tags, system emoji codes (shown as emoji), Latin and
// Chinese, from a word to a few lines.
constexpr std::array<const char*, 8> kTexts = {
    "今晚一起浇水吗[em:1:]",
    "好呀[em:5:]我带水壶[):]",
    "[em:12:][em:12:][em:3:]",
    "果园里的苹果熟了，明天早上七点在东门集合，记得带上篮子和手套[em:20:]，别迟到哦[;)]",
    "ok",
    "see you at the orchard gate at 7, bring the big basket [em:7:] and gloves",
    "刚给你送了三个果子[em:28:][em:29:]收到了吗？",
    "[:D]哈哈哈哈哈哈哈哈哈哈哈哈哈哈哈哈哈哈哈哈哈哈哈哈哈哈哈哈哈哈哈哈哈哈哈哈哈哈[em:9:]",
};

// A received picture's thumbnail on disk, as a downloaded one is.
std::string writeThumbnail(const std::filesystem::path& folder, int n) {
    const int width = 120 + 20 * (n % 4);
    const int height = 90 + 30 * (n % 3);
    platform::media::Bitmap b{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height * 4), 255)};
    for (std::size_t i = 0; i < b.rgba.size(); i += 4) {
        b.rgba[i] = static_cast<std::uint8_t>(40 * n);
        b.rgba[i + 1] = static_cast<std::uint8_t>(i / 4 % 256);
    }
    const auto path = folder / fmt::format("thumb{}.jpg", n);
    if (auto jpeg = platform::media::encodeJpeg(b, 0.6)) (void)platform::files::writeAtomically(path, *jpeg);
    return path.string();
}

// The i-th stored message's body: every fourth a text from the peer or the user; pictures,
// voices and locations in between, their attachments here.
std::shared_ptr<ImMessageBody> storedBody(int i, const std::filesystem::path& folder) {
    switch (i % 8) {
    case 2: {
        auto body = ImMessageBody::imageFile(folder / "picture.jpg", "image.jpg", {800, 600});
        body->setThumbnailLocalPath(writeThumbnail(folder, i % 16));
        body->setThumbnailSize({160, 120});
        body->setRemotePath(fmt::format("imfile://p{}", i));
        body->setThumbnailDownloadStatus(platform::im::ImDownloadStatus::Downloaded);
        body->setAttachmentDownloadStatus(platform::im::ImDownloadStatus::Downloaded);
        return body;
    }
    case 5: {
        auto body = ImMessageBody::voice(folder / "voice.amr", 1 + i % 40);
        body->setRemotePath(fmt::format("imfile://v{}", i));
        body->setAttachmentDownloadStatus(platform::im::ImDownloadStatus::Downloaded);
        return body;
    }
    case 7: return ImMessageBody::location(39.98, 116.31, "北京市海淀区中关村大街1号");
    // Each text its own (a number at its end), as a conversation's texts are: none is measured
    // because another was.
    default: return ImMessageBody::text(fmt::format("{} {}", kTexts[static_cast<std::size_t>(i) % kTexts.size()], i));
    }
}

// The session user "100200" logged in to an in-process service whose answers to sends wait
// until released, chatting with "100300" whose conversation holds 1,000 stored messages over
// a few days (bursts a few seconds apart, pauses of minutes and hours: time rows between them),
// in Beijing's time zone.
struct ChatConversation {
    std::shared_ptr<platform::im::ImLocalService> service;
    std::shared_ptr<platform::testing::ImHeldSendService> held;
    bool ready = false;

    explicit ChatConversation(const std::filesystem::path& home) {
        (void)platform::dates::setDeviceTimeZone("Asia/Shanghai");
        platform::dates::setDeviceLocale("zh_CN");
        service = platform::im::ImLocalService::create(home / "service");
        held = std::make_shared<platform::testing::ImHeldSendService>(service);
        if (!service->createAccount(kOwn, "secret") || !service->createAccount(kPeer, "secret")) return;
        auto& client = platform::im::ImClient::shared();
        client.setService(held);
        bool loggedIn = false;
        client.chatManager().asyncLoginWithUsername(kOwn, "secret", [&](auto&, const std::optional<platform::Error>& e) {
            loggedIn = !e;
        });
        platform::RunLoop::main().runUntilIdle();
        ready = loggedIn && store(home / "attachments");
    }
    ~ChatConversation() {
        held->release();
        platform::im::ImClient::resetShared();
        platform::RunLoop::main().runUntilIdle();
        platform::dates::setDeviceTimeZone("");
        platform::dates::setDeviceLocale("");
    }

    static bool store(const std::filesystem::path& folder) {
        auto& manager = platform::im::ImClient::shared().chatManager();
        std::filesystem::create_directories(folder);
        (void)platform::files::writeAtomically(folder / "picture.jpg", "jpeg");
        (void)platform::files::writeAtomically(folder / "voice.amr", "#!AMR\n");
        std::int64_t stamp = 1'714'000'000'000;   // late April 2024
        for (int i = 0; i < kStoredMessages; ++i) {
            stamp += i % 50 == 0 ? 3 * 3600'000 : i % 7 == 0 ? 5 * 60'000 : 4'000;
            const bool mine = i % 3 == 0;
            ImMessage::Fields f;
            f.messageId = fmt::format("stored{}", i);
            f.from = mine ? kOwn : kPeer;
            f.to = mine ? kPeer : kOwn;
            f.chatter = kPeer;
            f.timestamp = stamp;
            f.isRead = true;
            f.deliveryState = platform::im::ImDeliveryState::Delivered;
            auto body = storedBody(i, folder);
            if (body->messageBodyType() == platform::im::ImBodyType::Voice) f.ext = {{"isPlayed", i % 2 == 0}};
            if (!manager.insertMessageToDB(ImMessage::make(std::move(f), {std::move(body)}), false)) return false;
        }
        return true;
    }

    // The chat with the peer, as a conversation row or a name card opens it.
    static std::shared_ptr<ChatViewController> makeChat() {
        auto chat = std::make_shared<ChatViewController>(kPeer, false);
        auto peer = std::make_shared<TSRUserElement>();
        peer->userId = kPeer;
        peer->userNickName = "小桃";
        peer->userAvatar = "";
        chat->setTargetUser(peer);
        return chat;
    }
};

// The conversation and a window with a navigation stack to push the chat on.
struct ChatBench : ScopedBenchEnvironment {
    ChatConversation conversation{home.path()};
    std::shared_ptr<platform::ui::Window> window;
    std::shared_ptr<platform::ui::NavigationController> nav;
    std::shared_ptr<ChatViewController> chat;
    platform::render::ScreenRenderer renderer;
    bool ready = false;

    ChatBench() : ScopedBenchEnvironment(kOwn) {
        platform::render::installRenderSupport();
        if (!conversation.ready) return;
        window = std::make_shared<platform::ui::Window>(platform::ui::Screen::main().bounds());
        nav = std::make_shared<platform::ui::NavigationController>(std::make_shared<platform::ui::ViewController>());
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        loop.runUntilIdle();
        renderer.render();
        ready = true;
    }
    ~ChatBench() {
        closeChat();
        if (window) window->setRootViewController(nullptr);
        window.reset();
        nav.reset();
        loop.runUntilIdle();
    }

    // The chat pushed, its first page in and its first frame drawn.
    void openChat() {
        chat = ChatConversation::makeChat();
        nav->pushViewController(chat, false);
        loop.runUntilIdle();
        benchmark::DoNotOptimize(renderer.render().data());
    }
    void closeChat() {
        if (!chat) return;
        nav->popToRootViewController(false);
        chat.reset();
        conversation.held->release();
        loop.runUntilIdle();
    }
    std::size_t messagesShown() const { return chat ? chat->messages().size() : 0; }
};

// The chat once it holds the whole conversation: pulled back page by page to all but the last
// page of older messages, and with what was measured forgotten (a text measurer of its own), so
// that the timed pull-down brings the 1,000th message into a table of rows never measured.
// Its list is read from its end upwards.
class AChat : public ListScreenBench {
public:
    AChat() : ListScreenBench(kOwn) {}
    std::string label() const override { return "a chat"; }
    void prepare() override {
        push(ChatConversation::makeChat());
        auto* chat = screen<ChatViewController>();
        while (chat->messages().size() + ChatViewController::kPageSize < static_cast<std::size_t>(kStoredMessages)) {
            chat->loadMoreMessages();
            loop.runUntilIdle();
        }
        platform::render::installRenderSupport();
    }
    void open() override {
        auto* chat = screen<ChatViewController>();
        chat->pullDownRefreshViewDidStartRefresh(*chat->slimeView());
        loop.runUntilIdle();
    }
    platform::ui::ScrollView* list() override { return screen<ChatViewController>()->tableView(); }
    bool scrollsUp() const override { return true; }
    void close() override {
        ListScreenBench::close();
        conversation.held->release();
        loop.runUntilIdle();
    }

private:
    ChatConversation conversation{home.path()};
};
LIST_SCREEN_BENCHMARKS(AChat);

// Argument 1: the pictures (the background, the bubbles, the thumbnails) decoded again and the
// chat's text sizes measured again, as on the first open in a run of the client (only the text
// layouts Pango keeps stay); 0: the chat opened again.
void BM_OpenChatToFirstFrame(benchmark::State& state) {
    ChatBench bench;
    if (!bench.ready) {
        state.SkipWithError("no conversation");
        return;
    }
    const bool cold = state.range(0) != 0;
    std::size_t rows = 0;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            platform::ui::Image::clearCache();
            platform::render::ImageSurfaceCache::shared().clear();
            platform::render::installRenderSupport();
            state.ResumeTiming();
        }
        bench.openChat();
        state.PauseTiming();
        if (bench.messagesShown() != ChatViewController::kPageSize || bench.chat->tableView()->visibleCells().empty())
            state.SkipWithError("the first page is not shown");
        rows = bench.chat->dataSource().size();
        bench.closeChat();
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(rows);
    // To look at what was measured: CHAT_SCREEN_PNG=/tmp/chat.png bench_chat_screen
    if (const char* path = std::getenv("CHAT_SCREEN_PNG")) {
        bench.openChat();
        (void)bench.renderer.writePng(path);
    }
}
BENCHMARK(BM_OpenChatToFirstFrame)->ArgName("cold")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// From the pull-down view's trigger to the page's rows in the table, laid out and drawn.
void BM_PullDownOlderPage(benchmark::State& state) {
    ChatBench bench;
    if (!bench.ready) {
        state.SkipWithError("no conversation");
        return;
    }
    const auto shownBefore = static_cast<std::size_t>(state.range(0));
    auto openAt = [&] {
        bench.openChat();
        while (bench.messagesShown() < shownBefore) {
            bench.chat->loadMoreMessages();
            bench.loop.runUntilIdle();
        }
        bench.renderer.render();
    };
    openAt();
    std::size_t rows = 0;
    for (auto _ : state) {
        bench.chat->pullDownRefreshViewDidStartRefresh(*bench.chat->slimeView());
        bench.loop.runUntilIdle();
        benchmark::DoNotOptimize(bench.renderer.render().data());
        state.PauseTiming();
        if (bench.messagesShown() != shownBefore + ChatViewController::kPageSize) state.SkipWithError("no page came");
        rows = bench.chat->dataSource().size();
        bench.closeChat();
        openAt();
        state.ResumeTiming();
    }
    state.counters["rows_after"] = static_cast<double>(rows);
}
BENCHMARK(BM_PullDownOlderPage)->Arg(20)->Arg(500)->Arg(960)->Unit(benchmark::kMillisecond);

// Row heights and bubble sizes of 1,000 received texts with emoji, as the table asks for the
// heights and a row binds its bubble. Argument 1: texts never measured before (each pass has
// its own); 0: the same rows again, as the table's next reload asks.
void BM_LayOutTextRows(benchmark::State& state) {
    ScopedBenchEnvironment env(kOwn);
    platform::render::installRenderSupport();
    const bool fresh = state.range(0) != 0;
    auto modelsFor = [](int pass) {
        std::vector<std::shared_ptr<MessageModel>> models;
        for (int i = 0; i < kRows; ++i) {
            auto model = std::make_shared<MessageModel>();
            model->type = MessageModel::Text;
            model->status = MessageModel::Delivered;
            model->content = fmt::format("{}{}", kTexts[static_cast<std::size_t>(i) % kTexts.size()], pass * kRows + i);
            models.push_back(std::move(model));
        }
        return models;
    };
    auto models = modelsFor(0);
    VXChatTextBubbleView bubble;
    auto layOut = [&] {
        double total = 0;
        for (int i = 0; i < kRows; ++i) {
            const auto& model = models[static_cast<std::size_t>(i)];
            total += VXChatViewCell::tableViewHeightForRowAtIndexPathWithObject(nullptr, {0, i}, *model);
            bubble.setModel(model);
            bubble.sizeToFit();
            total += bubble.frame().width();
        }
        return total;
    };
    benchmark::DoNotOptimize(layOut());
    int pass = 0;
    for (auto _ : state) {
        if (fresh) {
            state.PauseTiming();
            models = modelsFor(++pass);
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(layOut());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_LayOutTextRows)->ArgName("fresh")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The send key on a typed text to the text's row laid out at the bottom of the table, its
// spinner turning; with argument 1, also drawn in the next frame. The chat is opened afresh
// every 20 sends, so it stays a chat with a first page and a few new rows.
void BM_SendTextToDeliveringRow(benchmark::State& state) {
    ChatBench bench;
    if (!bench.ready) {
        state.SkipWithError("no conversation");
        return;
    }
    auto& application = platform::ui::Application::shared();
    auto type = [&](int n) {
        auto input = bench.chat->chatToolBar()->inputTextView();
        if (!input->isFirstResponder()) input->becomeFirstResponder();
        input->setText(fmt::format("好的[em:3:]明天见 {}", n));
        bench.loop.runUntilIdle();
    };
    const bool drawn = state.range(0) != 0;
    bench.openChat();
    int sent = 0;
    type(sent);
    bench.renderer.render();
    for (auto _ : state) {
        application.pressReturn();
        bench.loop.runUntilIdle();
        application.layoutIfNeeded();
        if (drawn) benchmark::DoNotOptimize(bench.renderer.render().data());
        state.PauseTiming();
        const auto& rows = bench.chat->dataSource();
        const auto* model = rows.empty() ? nullptr : std::get_if<std::shared_ptr<MessageModel>>(&rows.back());
        auto* cell = dynamic_cast<VXChatViewCell*>(
            bench.chat->tableView()->cellForRowAtIndexPath({0, static_cast<int>(rows.size()) - 1}));
        if (!model || (*model)->status != MessageModel::Delivering || !cell || !cell->activtiy()->isAnimating())
            state.SkipWithError("the sent text's row is not shown delivering");
        if (++sent % 20 == 0) {
            bench.closeChat();
            bench.openChat();
        }
        type(sent);
        bench.renderer.render();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SendTextToDeliveringRow)->ArgName("drawn")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
