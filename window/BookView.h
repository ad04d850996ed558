#pragma once

#include <QImage>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/fit/SettingFinder.h"
#include "core/plan/BookPlan.h"
#include "core/preview/PageIndex.h"
#include "core/preview/TextCheck.h"
#include "core/render/Txt2Bmp.h"
#include "core/settings/BookSettings.h"
#include "core/settings/FrameSettings.h"
#include "window/PageCanvas.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class FrameGroup;
class OutputGroup;
class TStringList;
class TypographyGroup;
struct BookTypography;

// A book laid out with the main window's current parameters, one page at a time: the page, the
// way through the book, the name of the page's file, and a check of text and font. It follows
// the main window by looking at its parameters, file name and prefix a few times a second, and
// keeps the reader at the character that was at the top of the page.
class BookView : public QWidget {
    Q_OBJECT

public:
    struct Source {
        const TTxt2Bmp* params = nullptr;
        std::function<std::string()> fileName;
        std::function<std::string()> prefix;
        // Sets the page size and orientation of a device chosen in the output group.
        std::function<bool(int width, int height, bool landscape)> setPageSize;
        // Sets the book typography on params; returns a message to show, or an empty text.
        std::function<std::string(const BookTypography&)> typography;
        // True while a conversion runs: the typography cannot change then.
        std::function<bool()> busy;
        // Sets the font's name and height and the letter and line space in the main window's
        // controls; false when they cannot change now.
        std::function<bool(const std::string& font, int fontHeight, int letterSpace, int lineSpace)>
            setFontAndSpacing;
        // Called once the view has stored its options, so that the main window's values are
        // stored beside them.
        std::function<void()> stored;
    };

    explicit BookView(Source source, QWidget* parent = nullptr);
    ~BookView() override;

    QPushButton* BtFirst = nullptr;
    QPushButton* BtPrev = nullptr;
    QPushButton* BtNext = nullptr;
    QPushButton* BtLast = nullptr;
    // Finds the densest legible setting for the book in the background and sets it.
    QPushButton* BtFit = nullptr;
    QLineEdit* EdPage = nullptr;
    QComboBox* CbZoom = nullptr;
    QComboBox* CbEncoding = nullptr;
    QLabel* LbFile = nullptr;
    QLabel* LbMessage = nullptr;
    PageCanvas* Canvas = nullptr;
    QPlainTextEdit* MmCheck = nullptr;
    // The book's chapters, indented by level; shown only for a book that has some.
    QListWidget* LwChapters = nullptr;
    OutputGroup* Output = nullptr;
    // Inside the output group: the margins, the status lines and the contents pages.
    FrameGroup* Frame = nullptr;
    TypographyGroup* Typography = nullptr;

    std::int64_t Page() const { return page_; }
    // Goes to a page (clamped to the pages known); nothing when no page is known.
    void GoTo(std::int64_t page);
    // Looks at the main window and the index now instead of at the next tick.
    void Follow();
    // True once the book is read and every page is known.
    bool Settled() const;
    // True while the densest setting is being looked for.
    bool Fitting() const { return fitting_.valid(); }

    // What the window asks of a book: the page parameters it sets and the encoding chosen in
    // the view, read as folimar-convert reads its --encoding. The view and the main window's
    // conversion both read a book so.
    // The frame stored under Book (the margins, the status lines, the contents pages and a
    // device's own page) is put on them.
    static BookRequest RequestFor(const PageParams& page, const std::string& encoding,
                                  const FrameSettings& frame);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Loaded {
        std::shared_ptr<TStringList> lines;
        BookPlan plan;
        std::string error;
    };
    // The start of a text, read alone, and whether it reads for the Unicode layout.
    struct FirstPart {
        std::shared_ptr<TStringList> lines;
        bool unicode = false;
    };

    void CreateControls();
    // What the main window's parameters and the encoding chosen here ask of the book.
    BookRequest Request() const;
    // Takes the main window's parameters, planned for the book loaded.
    void TakeParams();
    // Whether the parameters now asked for need a first pass over the book too long to make on
    // the window's thread.
    bool PassHoldsUp() const;
    // What the frame group and the output group's device ask of the pages now.
    FrameSettings CurrentFrame() const;
    void StartLoading();
    void TakeLoaded();
    void ShowFirstPage();
    void ShowPage();
    // Turns by that many pages, as far as there are pages; false when no other page shows.
    bool Turn(std::int64_t by);
    void ShowCounts();
    void ShowMessage(const QString& text);
    void PageFieldEntered();
    void EncodingChosen();
    void ShowChapters();
    // Goes to the page the chapter of that row begins on, once the index knows it.
    void ChapterChosen(int row);
    void RestorePlace();
    void SavePlace();
    void StartFit();
    void TakeFit();
    void Stored();

    Source source_;
    BookSettings settings_;
    PageParams params_;
    // The main window's parameters as last taken; params_ is their plan for the book.
    PageParams seen_;
    FrameSettings frameSeen_;
    std::string fileName_;
    std::string prefix_;
    std::string encoding_;
    std::future<Loaded> loading_;
    std::future<std::vector<FitSetting>> fitting_;
    std::atomic<bool> stopFit_{false};
    // What the densest setting set, said above the report for as long as the main window keeps
    // those parameters: a message over the page would go with the page it hid.
    QString fitNote_;
    std::optional<PageParams> fitParams_;
    std::future<FirstPart> firstPart_;
    bool reloadWanted_ = false;
    std::shared_ptr<TStringList> lines_;
    std::optional<BookPlan> viewed_;
    bool checkShown_ = false;
    bool settled_ = false;
    // Whether the canvas shows page_ from the index (not a first page from the start alone).
    bool pageShown_ = false;
    PageIndex index_;
    std::int64_t page_ = 0;
    // The position of the character at the top of the page shown, while the page that holds it
    // under new parameters is not yet known.
    std::optional<std::int64_t> anchor_;
    // The position at the top of the page the reader last turned to. Changes of parameters go
    // back to it, not to the top of the page each change showed, which would creep backwards.
    std::optional<std::int64_t> place_;
    QTimer* timer_ = nullptr;
    bool placed_ = false;
};
