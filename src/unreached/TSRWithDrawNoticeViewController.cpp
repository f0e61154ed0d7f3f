/*
 * Builds a static page of text when its view is loaded. The wording, size and colour of the
 * notices sit in a local table, and one loop turns each entry into a label stacked under the one
 * before.
 */
#include "unreached/TSRWithDrawNoticeViewController.h"

#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

void TSRWithDrawNoticeViewController::loadView() {
    platform::ui::ViewController::loadView();
    view()->setBackgroundColor(platform::ui::Color::white());
    setTitle("关于佣金");
    struct Notice {
        const char* text;
        double fontSize;
        platform::ui::Color color;
    };
    const Notice notices[] = {
        {"       佣金是作为特萨罗挖矿时产生一种奖励模式，当用户使用特萨罗兑换矿券后，会根据人脉维度来分配佣金提成。", 16,
         platform::ui::Color::rgb255(20, 20.9, 20)},
        {"直接介绍（一度人脉）：10%佣金\n间接介绍（二度人脉）：7%  佣金\n价值介绍（三度人脉）：3%  佣金", 15,
         platform::ui::Color::rgb255(71, 71.9, 71)},
        {"       特萨罗矿券比例为1:1单项兑换，现金提成比例为10：1。", 16, platform::ui::Color::rgb255(20, 20.9, 20)},
    };
    const double w = platform::ui::Screen::main().bounds().width();
    double y = 74;
    // Each label starts where the previous one ends, so the tops are at 74, 134 and 194. A text
    // needing more than 60 points does not push the next label down.
    for (const auto& n : notices) {
        auto label = std::make_shared<platform::ui::Label>(platform::ui::Rect(10, y, w - 20, 60));
        label->setNumberOfLines(0);
        label->setLineBreakMode(platform::ui::LineBreakMode::CharWrap);
        label->setFont(platform::ui::Font::systemFont(n.fontSize));
        label->setTextColor(n.color);
        label->setText(n.text);
        view()->addSubview(label);
        y = label->frame().maxY();
    }
}
