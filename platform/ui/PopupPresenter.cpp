/*
 * Keeps a process-wide map from presenting controller to its popup, which present() fills and
 * dismiss() empties. The backdrop and the popup's view go on the outermost container's view, and a
 * tap on the backdrop comes back through dismiss(). An entry leaves the map before its closing
 * animation starts, so popupOf() gives null while the view is still on its way out.
 */
#include "platform/ui/PopupPresenter.h"

#include "platform/foundation/ProcessState.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <map>

namespace platform::ui {

namespace {

struct Popup {
    std::shared_ptr<ViewController> controller;
    std::shared_ptr<View> backdrop;
    // Weak, so the map doesn't keep the presenter alive; once it expires, the raw pointer used as
    // key is stale and popups() drops the entry.
    std::weak_ptr<void> presenterLife;
};

using Popups = std::map<const ViewController*, Popup>;

Popups& popups() {
    static Popups& kept = ProcessState::keep("ui.popups", new Popups, [](Popups& m) { m.clear(); });
    // A presenter that has gone lets go of its popup: its address may be another screen's now.
    std::erase_if(kept, [](const auto& entry) { return entry.second.presenterLife.expired(); });
    return kept;
}

ViewController* outermost(ViewController& vc) {
    ViewController* v = &vc;
    while (v->parentViewController()) v = v->parentViewController();
    return v;
}

}  // namespace

void PopupPresenter::present(ViewController& presenter, std::shared_ptr<ViewController> popup, int type) {
    if (!popup) return;
    auto& all = popups();
    // Type -1 closes without animation, so the old backdrop and view are gone before the new ones
    // are added.
    if (all.count(&presenter)) dismiss(presenter, -1);
    View* host = outermost(presenter)->view().get();
    Rect b = host->bounds();
    auto backdrop = std::make_shared<View>(b);
    backdrop->setBackgroundColor(Color::grey(0, 0.5));
    backdrop->setAutoresizingMask(Autoresizing::FlexibleSize);
    backdrop->setAccessibilityIdentifier("popupBackdrop");
    auto tap = std::make_shared<TapGestureRecognizer>();
    ViewController* key = &presenter;
    // The tap action holds a raw pointer, so it tests this token before dereferencing it.
    auto token = presenter.lifeToken();
    tap->addAction([key, token, type](GestureRecognizer&) {
        if (!token.expired()) dismiss(*key, type);
    });
    backdrop->addGestureRecognizer(tap);
    // Added before the popup's view, so the backdrop lies beneath it.
    host->addSubview(backdrop);
    auto& v = popup->view();
    Rect f = v->frame();
    // The popup keeps its own size: 280 by 200 in a 320 by 480 host lands at (20, 140).
    v->setFrame({(b.width() - f.width()) / 2, (b.height() - f.height()) / 2, f.width(), f.height()});
    v->setAutoresizingMask(Autoresizing::FlexibleMargins);
    host->addSubview(v);
    all[&presenter] = Popup{popup, backdrop, token};
    if (type == kFade) {
        v->setAlpha(0);
        backdrop->setAlpha(0);
        View::animate(kDuration, [v, backdrop] {
            v->setAlpha(1);
            backdrop->setAlpha(1);
        });
    } else if (type >= 0) {
        Rect end = v->frame();
        // Starts one host height lower: resting at y 140 in a 480 point host, the view begins at
        // 620. Negative types skip both animations and show at once.
        v->setFrame(end.offsetBy(0, b.height()));
        View::animate(kDuration, [v, end] { v->setFrame(end); });
    }
}

void PopupPresenter::dismiss(ViewController& presenter, int type) {
    auto& all = popups();
    auto it = all.find(&presenter);
    if (it == all.end()) return;
    Popup p = std::move(it->second);
    // Erased before animating, so a present() during the close finds no entry and starts a fresh
    // popup.
    all.erase(it);
    p.backdrop->removeFromSuperview();
    auto v = p.controller->view();
    auto keep = p.controller;
    if (type < 0) {
        v->removeFromSuperview();
        return;
    }
    // With the map entry gone, the completion's `keep` holds the controller until its view has
    // been removed.
    View::animate(kDuration, [v, type] {
        if (type == kFade) v->setAlpha(0);
        else if (auto* s = v->superview()) v->setFrame(v->frame().offsetBy(0, s->bounds().height()));
    }, [v, keep](bool) { v->removeFromSuperview(); });
}

ViewController* PopupPresenter::popupOf(const ViewController& presenter) {
    auto& all = popups();
    auto it = all.find(&presenter);
    return it == all.end() ? nullptr : it->second.controller.get();
}

}  // namespace platform::ui
