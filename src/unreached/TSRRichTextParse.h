#pragma once

#include <memory>
#include <string>
#include <vector>

// The layout of a short rich text (a comment with emoji tags such as "[开心]") at a display
// width: its pieces and the height it takes. Heights come from fixed metrics so that a parse
// can be made on any thread: an emoji tag is one square of the font size, a Chinese character
// the font size wide, any other character half of it, lines 1.2 x the font size. The data
// object is whoever shows the parse now (held weakly). A parse itself is immutable apart from
// that link; make it on any thread, link it on one.
class TSRRichTextParse {
public:
    static constexpr double kDefaultWidth = 280;
    static constexpr double kDefaultFontSize = 14;

    struct Piece {
        std::string text;
        bool emoji = false;   // an emoji tag such as "[开心]", drawn as one picture
    };

    static std::shared_ptr<TSRRichTextParse> parse(const std::string& text, double width = kDefaultWidth,
                                                   double fontSize = kDefaultFontSize);

    const std::string& text() const { return text_; }
    const std::vector<Piece>& pieces() const { return pieces_; }
    double width() const { return width_; }
    double height() const { return height_; }
    int numberOfLines() const { return lines_; }

    std::shared_ptr<void> dataObject() const { return dataObject_.lock(); }
    void setDataObject(std::weak_ptr<void> object) { dataObject_ = std::move(object); }

private:
    std::string text_;
    std::vector<Piece> pieces_;
    double width_ = 0;
    double height_ = 0;
    int lines_ = 0;
    std::weak_ptr<void> dataObject_;
};
