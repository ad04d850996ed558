/*
 * Plans a book from raw bytes and lays out its pages in one call, with a ready request for the
 * test font. PlanBook has to come first, as the layout takes its params from the plan and its text
 * from the lines handed to PlanBook.
 */
#include "support/PlannedBook.h"

#include "core/render/PageLayout.h"
#include "support/FileText.h"
#include "support/PagePicture.h"
#include "support/ScratchDir.h"

BookRequest TestFontRequest(int width, int height, int depth) {
    BookRequest request;
    request.page.font.SetName(TestFontPath());
    request.page.font.SetHeight(-10);
    request.page.font.SetColor(clBlack);
    request.page.color = clWhite;
    request.page.width = width;
    request.page.height = height;
    request.page.depth = depth;
    return request;
}

PlannedBook PlanAndRun(const std::string& name, const std::string& bytes, const BookRequest& request,
                       bool layoutAhead, const std::function<void(std::int64_t page, TBitmap& bmp)>& onPage) {
    // Lives until the function returns, so the book's file is still there while the layout runs.
    const ScratchDir dir;
    WriteAll(dir / name, bytes);
    PlannedBook book;
    book.plan = PlanBook(*book.lines, (dir / name).string(), request, BookReading::Convert);
    // onPage is called without a test for an empty function, so callers must pass a real one.
    PageLayout(book.plan.params)
        .Run(book.lines->Text(), layoutAhead,
             [&](std::int64_t page, int, TBitmap& bmp) { onPage(page, bmp); });
    return book;
}
