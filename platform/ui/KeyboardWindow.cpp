/*
 * Lays out, draws and handles touches for a keyboard, all from one list of keys. layOut rebuilds
 * that list from the layer, the shift state, the return key type and the accessory's height, so a
 * change to one of these shows only after layOut runs again. A touch is matched to a key by keyAt
 * and remembered as an index; lifting the finger sends that key's action to the application. Since
 * the index means nothing in a rebuilt list, it is cleared before layOut is called.
 */
#include "platform/ui/KeyboardWindow.h"

#include "platform/ui/Application.h"
#include "platform/ui/GraphicsContext.h"

#include <algorithm>

namespace platform::ui {

namespace {

// The system's keyboard colours: the light board, white keys, darker function keys, the
// keys' shadow and a pressed key.
Color boardColor() { return Color::rgb255(209, 213, 219); }
Color keyColor() { return Color::white(); }
Color functionKeyColor() { return Color::rgb255(172, 179, 188); }
Color keyShadowColor() { return Color::rgb255(136, 138, 142); }
Color pressedKeyColor() { return Color::rgb255(172, 179, 188); }

// Horizontal positions are written for a board 320 points wide and scaled to the real width: at
// 375 points the factor is about 1.17, and a 26-point key becomes about 30.5 wide. Heights are not
// scaled.
constexpr double kDesignWidth = 320;
constexpr double kRowHeight = 54;
constexpr double kKeyHeight = 39;
// A row's 54 points are 6 above the key, 39 of key and 9 below it.
constexpr double kKeyTop = 6;

const char* const kLetterRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
// Each cap is a string of its own because the Chinese marks take several bytes in UTF-8; the
// letter rows are plain ASCII and can be read char by char.
const std::vector<std::string> kDigitRows[] = {
    {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"},
    {"-", "/", "：", "；", "（", "）", "¥", "@", "“", "”"},
    {"。", "，", "、", "？", "！", "."},
};
// Both pad tables are read by the same position, three to a row. The empty digit at position 9
// leaves a gap, and position 11 is where layOut puts delete.
const char* const kPadDigits[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "", "0", ""};
const char* const kPadLetters[] = {"", "ABC", "DEF", "GHI", "JKL", "MNO", "PQRS", "TUV", "WXYZ", "", "", ""};

std::string upper(const std::string& letter) {
    std::string out = letter;
    // toupper is undefined for negative values other than EOF, and a plain char may be negative,
    // hence the cast to unsigned char first.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

KeyboardWindow::KeyboardWindow() : Window(Rect{0, 0, Screen::main().bounds().width(), KeyboardState::kHeight}) {
    setWindowLevel(kLevel);
    setBackgroundColor(boardColor());
    setAccessibilityIdentifier("keyboard");
}

std::string KeyboardWindow::returnKeyTitle(ReturnKeyType type) {
    switch (type) {
    case ReturnKeyType::Default: return "换行";
    case ReturnKeyType::Go: return "前往";
    case ReturnKeyType::Google:
    case ReturnKeyType::Search:
    case ReturnKeyType::Yahoo: return "搜索";
    case ReturnKeyType::Join: return "加入";
    case ReturnKeyType::Next: return "下一项";
    case ReturnKeyType::Route: return "路线";
    case ReturnKeyType::Send: return "发送";
    case ReturnKeyType::Done: return "完成";
    case ReturnKeyType::EmergencyCall: return "紧急呼叫";
    }
    return "换行";
}

// Can be called again while the keyboard is up. That brings back the layer the input asks for,
// even if the user had switched with "123", and swaps the accessory only when it differs. A null
// input gets the default keyboard and return key.
void KeyboardWindow::showFor(TextInput* input, std::shared_ptr<View> accessory, const Rect& frame) {
    const KeyboardType type = input ? input->keyboardType() : KeyboardType::Default;
    const bool pad = isPad(type);
    const bool digits = type == KeyboardType::NumbersAndPunctuation;
    const Layer layer = pad ? Layer::NumberPad : digits ? Layer::Digits : Layer::Letters;
    // Shift survives only a repeated call that keeps the same layer on a visible keyboard.
    if (layer != layer_ || isHidden()) shifted_ = false;
    layer_ = layer;
    returnKey_ = input ? input->returnKeyType() : ReturnKeyType::Default;
    if (accessory_ != accessory) {
        // The old accessory is detached only while it is still in this window; it may have been
        // given another parent since.
        if (accessory_ && accessory_->superview() == this) accessory_->removeFromSuperview();
        accessory_ = std::move(accessory);
    }
    setFrame(frame);
    if (accessory_) {
        // The accessory keeps its height and is stretched across the top. This has to come before
        // layOut, which starts the keys below that height.
        Rect a = accessory_->frame();
        a.origin = {0, 0};
        a.size.width = frame.width();
        accessory_->setFrame(a);
        if (accessory_->superview() != this) addSubview(accessory_);
    }
    pressed_.reset();
    layOut();
    setHidden(false);
}

void KeyboardWindow::dismiss() {
    if (accessory_ && accessory_->superview() == this) accessory_->removeFromSuperview();
    accessory_.reset();
    pressed_.reset();
    setHidden(true);
}

double KeyboardWindow::accessoryHeight() const { return accessory_ ? accessory_->frame().height() : 0; }

void KeyboardWindow::layOut() {
    keys_.clear();
    const double k = bounds().width() / kDesignWidth;
    const double top = accessoryHeight();
    // With an accessory 44 points high, row 1 starts at 44 + 54 + 6 = 104.
    auto rowTop = [&](int row) { return top + row * kRowHeight + kKeyTop; };
    auto add = [&](double x, int row, double width, std::string cap, Action action, std::string text, bool functional) {
        keys_.push_back({Rect{x * k, rowTop(row), width * k, kKeyHeight}, std::move(cap), action, std::move(text), functional});
    };
    if (layer_ == Layer::NumberPad) {
        // Three columns of digits, each with its letters below; delete at the foot's right.
        const double w = kDesignWidth / 3;
        for (int i = 0; i < 12; ++i) {
            // Position 10, for example, is row 3, column 1: the 0 in the middle of the last row.
            const int row = i / 3, column = i % 3;
            const double x = column * w;
            if (i == 11) {
                add(x, row, w, "⌫", Action::Delete, "", true);
            } else if (*kPadDigits[i]) {
                // The newline divides digit from letters for drawRect, as in "2\nABC"; what gets
                // typed is the digit alone. "1" and "0" have no letters and so no newline.
                add(x, row, w, std::string(kPadDigits[i]) + (*kPadLetters[i] ? std::string("\n") + kPadLetters[i] : ""),
                    Action::Character, kPadDigits[i], false);
            }
        }
        // The columns touch as laid out; narrowing each key leaves a fine line between them.
        for (auto& key : keys_) key.frame = key.frame.insetBy(0.25, 0);
        return;
    }
    // Ten keys of 26 points, 6 apart; the second row centred; shift and delete flank the third.
    for (int row = 0; row < 3; ++row) {
        std::vector<std::string> caps;
        if (layer_ == Layer::Letters) {
            for (const char* c = kLetterRows[row]; *c; ++c) caps.emplace_back(1, *c);
        } else {
            caps = kDigitRows[row];
        }
        const double width = layer_ == Layer::Digits && row == 2 ? 36 : 26;
        const double step = width + 6;
        // Centres the row; the added 6 takes back the gap counted after the last key. Ten letters
        // start at (320 - 320 + 6) / 2 = 3, nine at (320 - 288 + 6) / 2 = 19.
        double x = (kDesignWidth - static_cast<double>(caps.size()) * step + 6) / 2;
        for (const auto& cap : caps) {
            // The same string is shown and typed, so a shifted board types capitals without press
            // having to look at the shift state.
            const std::string shown = shifted_ ? upper(cap) : cap;
            add(x, row, width, shown, Action::Character, shown, false);
            x += step;
        }
    }
    if (layer_ == Layer::Letters) add(3, 2, 36, "⇧", Action::Shift, "", true);
    else add(3, 2, 36, "#+=", Action::None, "", true);
    add(281, 2, 36, "⌫", Action::Delete, "", true);
    // The cap names the layer the key leads to, not the current one.
    add(3, 3, 36, layer_ == Layer::Letters ? "123" : "ABC", Action::Layer, "", true);
    add(43, 3, 34, "", Action::Globe, "", true);
    add(83, 3, 154, "空格", Action::Space, " ", false);
    add(243, 3, 74, returnKeyTitle(returnKey_), Action::Return, "", true);
}

// The pointer leads into keys_ and is good only until the next layOut.
const KeyboardWindow::Key* KeyboardWindow::keyAt(Point p) const {
    // A touch between keys goes to the nearest key of its row, as on the phone.
    const Key* best = nullptr;
    double bestDistance = 1e9;
    for (const auto& key : keys_) {
        // The band reaches 6 points above the key and 54 - 39 - 6 = 9 below, so the bands of
        // neighbouring rows meet without a gap.
        if (p.y < key.frame.minY() - kKeyTop || p.y > key.frame.maxY() + (kRowHeight - kKeyHeight - kKeyTop)) continue;
        // Zero within the key's width, otherwise the distance to its nearer side. On equal
        // distances the key laid out first wins.
        const double d = p.x < key.frame.minX() ? key.frame.minX() - p.x : p.x > key.frame.maxX() ? p.x - key.frame.maxX() : 0;
        if (d < bestDistance) {
            bestDistance = d;
            best = &key;
        }
    }
    // Farther than 6 points is a miss. On a 320-point board "a" starts at 19: a touch at 15 finds
    // it, one at 10 finds nothing.
    return bestDistance <= 6 ? best : nullptr;
}

void KeyboardWindow::press(const Key& key) {
    Application& app = Application::shared();
    switch (key.action) {
    case Action::Character:
        app.insertText(key.text);
        // Shift holds for one character; the new layout brings the lower-case caps back.
        if (shifted_) {
            shifted_ = false;
            layOut();
        }
        break;
    case Action::Space: app.insertText(" "); break;
    case Action::Delete: app.deleteBackward(); break;
    case Action::Return: app.pressReturn(); break;
    case Action::Shift:
        shifted_ = !shifted_;
        layOut();
        break;
    case Action::Layer:
        // Only letters and digits trade places here, as the number pad has no key with this
        // action.
        layer_ = layer_ == Layer::Letters ? Layer::Digits : Layer::Letters;
        shifted_ = false;
        layOut();
        break;
    case Action::Globe:
    case Action::None: break;
    }
    setNeedsDisplay();
}

void KeyboardWindow::touchesBegan(const Touches& touches, const Event&) {
    pressed_.reset();
    if (touches.empty()) return;
    if (const Key* key = keyAt(touches.front()->locationInView(this))) pressed_ = static_cast<std::size_t>(key - keys_.data());
    setNeedsDisplay();
}

void KeyboardWindow::touchesMoved(const Touches& touches, const Event&) {
    if (touches.empty()) return;
    const Key* key = keyAt(touches.front()->locationInView(this));
    // The highlight follows the finger and goes out between keys; lifting the finger types the key
    // it was last on.
    std::optional<std::size_t> now;
    if (key) now = static_cast<std::size_t>(key - keys_.data());
    if (now != pressed_) {
        pressed_ = now;
        setNeedsDisplay();
    }
}

void KeyboardWindow::touchesEnded(const Touches& touches, const Event&) {
    // Takes the key and clears the highlight in one step, before press can rebuild the list.
    const auto pressed = std::exchange(pressed_, std::nullopt);
    setNeedsDisplay();
    if (touches.empty() || !pressed || *pressed >= keys_.size()) return;
    // Typing may change the layout (shift, "123"): press a copy.
    const Key key = keys_[*pressed];
    press(key);
}

void KeyboardWindow::touchesCancelled(const Touches&, const Event&) {
    pressed_.reset();
    setNeedsDisplay();
}

void KeyboardWindow::drawRect(GraphicsContext& ctx, const Rect&) {
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        const Key& key = keys_[i];
        // An empty pressed_ equals no index, so with no touch no key is drawn as pressed.
        const bool down = pressed_ == i;
        const Color face = down ? pressedKeyColor() : key.functional ? functionKeyColor() : keyColor();
        // The same shape one point lower, painted first, so that only its lower edge shows as the
        // shadow.
        ctx.fill(Path::roundedRect(key.frame.offsetBy(0, 1), 5), keyShadowColor());
        ctx.fill(Path::roundedRect(key.frame, 5), face);
        if (key.action == Action::Globe) {
            // The globe: a circle with its meridian, equator and two parallels.
            const Point c = key.frame.center();
            const double r = 8;
            const Color ink = Color::black();
            ctx.stroke(Path::ellipse({c.x - r, c.y - r, 2 * r, 2 * r}), ink, 1.2);
            ctx.stroke(Path::ellipse({c.x - r / 2.2, c.y - r, r / 1.1, 2 * r}), ink, 1);
            ctx.strokeLine({c.x - r, c.y}, {c.x + r, c.y}, ink, 1);
            ctx.strokeLine({c.x - r * 0.85, c.y - r / 2}, {c.x + r * 0.85, c.y - r / 2}, ink, 0.8);
            ctx.strokeLine({c.x - r * 0.85, c.y + r / 2}, {c.x + r * 0.85, c.y + r / 2}, ink, 0.8);
            continue;
        }
        if (key.cap.empty()) continue;
        const auto newline = key.cap.find('\n');
        if (newline != std::string::npos) {
            // A number pad key: the digit, its letters small below.
            const std::string digit = key.cap.substr(0, newline), letters = key.cap.substr(newline + 1);
            const Font big = Font::systemFont(24), small = Font::boldSystemFont(9);
            // The two lines are pulled 4 points together, and the pair is centred on the key as
            // one block.
            const double h = big.lineHeight() + small.lineHeight() - 4;
            const double y = key.frame.midY() - h / 2;
            ctx.drawText(digit, {key.frame.minX(), y, key.frame.width(), big.lineHeight()}, big, Color::black(),
                         TextAlignment::Center, LineBreakMode::Clip);
            ctx.drawText(letters, {key.frame.minX(), y + big.lineHeight() - 4, key.frame.width(), small.lineHeight()},
                         small, Color::black(), TextAlignment::Center, LineBreakMode::Clip);
            continue;
        }
        // The size is in bytes: one byte means an ASCII letter, digit or mark, while the Chinese
        // marks are longer and take the 20-point font.
        const bool letter = key.action == Action::Character && key.cap.size() == 1;
        const Font font = letter ? Font::systemFont(22) : Font::systemFont(key.action == Action::Character ? 20 : 15);
        const double lh = font.lineHeight();
        // Lower-case letters sit a little high on their keys, as the system draws them.
        const double lift = letter && !shifted_ ? 2 : 0;
        ctx.drawText(key.cap, {key.frame.minX(), key.frame.midY() - lh / 2 - lift, key.frame.width(), lh}, font,
                     Color::black(), TextAlignment::Center, LineBreakMode::Clip);
    }
}

}  // namespace platform::ui
