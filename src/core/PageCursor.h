#pragma once

#include <optional>
#include <string>

// Where a list paged by the server stands: the page to ask for next (pages count from 1) and
// the number of pages the server last named. The cursor moves on only when the page asked for
// has arrived, so a page that failed is asked for again. Whether a page that arrived without
// rows has been read is the list's own rule: some lists go on past it, others ask for it again.
// A value kept by the list's screen; main thread.
class PageCursor {
public:
    // The page to ask for next.
    int page() const { return page_; }
    // The number of pages, as the server last named it; 1 until it names one.
    int total() const { return total_; }
    // Whether the next page lies beyond the last page named: there is nothing more to ask for.
    bool atEnd() const { return page_ > total_; }

    // The page asked for has arrived; the cursor moves past it when it counts as `read`.
    void arrived(bool read = true) {
        if (read) ++page_;
    }
    // The number of pages a reply names ("totalpage", a number as text); none, an empty text
    // or "0" leave the number as it was.
    void setTotal(const std::optional<std::string>& pages);
    // Back to the first page, with one page named.
    void restart() {
        page_ = 1;
        total_ = 1;
    }

private:
    int page_ = 1;
    int total_ = 1;
};
