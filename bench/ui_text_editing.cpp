// One key typed, and one deleted, in a text field holding 10, 100 or 10,000 characters (Chinese
// and Latin mixed: 10 fill a third of the field, 100 more than it shows), with the caret at the
// text's end or in its middle: the key through the keyboard's path (the delegate asked, the
// editing event and notification sent), the layout pass that follows and, with "frame", the
// field drawn with Pango and Cairo as the window draws it after the key. Only the key is timed;
// the key that undoes it is not.

#include "platform/foundation/Clock.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/render/CairoGraphicsContext.h"
#include "platform/render/Canvas.h"
#include "platform/render/RenderSupport.h"
#include "platform/render/ViewPainter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Utf16.h"
#include "platform/ui/Window.h"

#include "UiBenchWindow.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace {

using namespace platform;
using namespace platform::ui;

// Asks about every edit, as the forms' length limits do, and allows it.
class AllowingDelegate : public TextFieldDelegate {
public:
    std::size_t asked = 0;
    bool textFieldShouldChangeCharactersInRange(TextField&, Range range, const std::string&) override {
        asked += range.length + 1;
        return true;
    }
};

// The text's characters repeat these eight.
std::string pieceAt(std::int64_t index) {
    static const char* const kPieces[] = {"果", "园", "a", "b", "树", "c", "花", "d"};
    return kPieces[index % 8];
}

std::string textOf(std::int64_t characters) {
    std::string text;
    for (std::int64_t i = 0; i < characters; ++i) text += pieceAt(i);
    return text;
}

struct Fixture : UiBenchWindow {
    std::shared_ptr<TextField> field;
    std::shared_ptr<AllowingDelegate> delegate = std::make_shared<AllowingDelegate>();
    std::unique_ptr<render::Canvas> canvas;
    std::unique_ptr<render::CairoGraphicsContext> context;

    Fixture(std::int64_t characters, bool middle) {
        render::installRenderSupport();
        field = std::make_shared<TextField>(Rect{15, 100, 290, 40});
        field->setFont(Font::systemFont(16));
        field->setClearButtonMode(TextFieldViewMode::Always);
        field->setDelegate(delegate);
        window->addSubview(field);
        window->makeKeyAndVisible();
        field->becomeFirstResponder();
        field->setText(textOf(characters));
        if (middle) field->setSelectedRange({static_cast<std::size_t>(characters / 2), 0});
        canvas = std::make_unique<render::Canvas>(290, 40, 2);
        context = std::make_unique<render::CairoGraphicsContext>(canvas->cairo());
        settle(true);
    }
    ~Fixture() { field->resignFirstResponder(); }

    // What follows a key: the loop's turn, the layout pass and, when asked, the field drawn.
    void settle(bool draw) {
        loop.runUntilIdle();
        Application::shared().layoutIfNeeded();
        if (!draw) return;
        context->save();
        context->translate(-field->frame().x(), -field->frame().y());
        render::ViewPainter(*context).paintView(*field);
        context->restore();
    }
};

template <typename Timed, typename Undo>
void measureKeys(benchmark::State& state, Timed timed, Undo undo) {
    const bool draw = state.range(2) != 0;
    Fixture f(state.range(0), state.range(1) != 0);
    const std::string before = f.field->text();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        timed(f);
        f.settle(draw);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        undo(f);
        f.settle(false);
    }
    if (f.field->text() != before) state.SkipWithError("the keys did not undo each other");
    state.counters["utf16_units"] = static_cast<double>(utf16Length(f.field->text()));
}

void BM_KeyTyped(benchmark::State& state) {
    measureKeys(
        state, [](Fixture&) { Application::shared().insertText("树"); },
        [](Fixture&) { Application::shared().deleteBackward(); });
}

void BM_KeyDeleted(benchmark::State& state) {
    // The character before the caret goes and comes back.
    const std::int64_t characters = state.range(0);
    const std::int64_t before = state.range(1) != 0 ? characters / 2 : characters;
    const std::string gone = pieceAt(before - 1);
    measureKeys(
        state, [](Fixture&) { Application::shared().deleteBackward(); },
        [gone](Fixture&) { Application::shared().insertText(gone); });
}

// Arguments: characters, caret in the middle (1) or at the end (0), the field drawn (1) or not.
void keyArguments(benchmark::internal::Benchmark* b) {
    b->ArgNames({"chars", "middle", "frame"});
    for (std::int64_t draw : {0, 1})
        for (std::int64_t middle : {0, 1})
            for (std::int64_t characters : {10, 100, 10000}) b->Args({characters, middle, draw});
    b->UseManualTime()->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_KeyTyped)->Apply(keyArguments);
BENCHMARK(BM_KeyDeleted)->Apply(keyArguments);

}  // namespace
