#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/render/Txt2Bmp.h"
#include "window/FontDialog.h"

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class BookView;
class PageFileHandler;
class TCheckBox;
class TDirectoryEdit;
class TFilenameEdit;
class TFormStorage;
class TImage;
class TRadioGroup;
class TRxSpinEdit;

// The one window of the program: the conversion inputs, the page parameters with a live
// preview of a sample text, the progress of a run and its buttons. Every parameter control
// writes into Cnv at once; the conversion runs on this thread and lets the window handle its
// input between pages, so the window counts as running exactly while PProgress is shown.
class TForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    TDirectoryEdit* EdDir = nullptr;
    TFilenameEdit* EdFile = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    TImage* Img = nullptr;
    TRadioGroup* RGStyle = nullptr;
    QFrame* Bevel1 = nullptr;
    QPushButton* BtFont = nullptr;
    TFontDialog FontDialog;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label4 = nullptr;
    TRxSpinEdit* SEWidth = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label5 = nullptr;
    TRxSpinEdit* SEHeight = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QLabel* Label7 = nullptr;
    TRxSpinEdit* SELetterSpace = nullptr;
    QLabel* Label8 = nullptr;
    TRxSpinEdit* SELineSpace = nullptr;
    QPushButton* BtConvert = nullptr;
    QFrame* Bevel2 = nullptr;
    QPushButton* Button3 = nullptr;
    QFrame* PProgress = nullptr;
    QProgressBar* ProgressBar = nullptr;
    TCheckBox* CBWhollyWords = nullptr;
    TTxt2Bmp Cnv;
    std::unique_ptr<TFormStorage> FormStorage1;
    QLineEdit* EdPref = nullptr;
    QLabel* Label9 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* BtBook = nullptr;

    void BtFontClick();
    void Button3Click();
    void CnvParamsChanged(TTxt2Bmp& sender);
    void SEWidthChange(QObject& sender);
    void BtConvertClick();
    void CnvNewPage(TTxt2Bmp& sender, std::int64_t numPage, int percentText, TBitmap& bmp);
    void FormShow();
    void Button1Click();
    // Opens the book view (one for the window), or brings it to the front.
    void BtBookClick();
    BookView* Book() const { return bookView_.get(); }

    // Copies Cnv's values into the controls and gives Cnv the sample text.
    void SyncControls();
    bool Running() const;
    // The controls a run disables, in the order it disables them.
    QList<QWidget*> LockedControls() const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // A page parameter shown by a control: the control's change event (SEWidthChange), how its
    // value goes into Cnv and how Cnv's value is shown in it. A new parameter control takes
    // one entry in BindParameters; the handler, SyncControls and a run's lock follow the list.
    struct Parameter {
        QWidget* control;
        std::function<void(QObject& sender)>* onChange;
        std::function<void()> toCnv;
        std::function<void()> fromCnv;
    };

    void CreateControls();
    void BindParameters();
    void SetTabOrder();
    void RunConversion(const std::string& fileName);
    // Lays out at the depth the stored output writes at, so that the preview and the book view
    // show the pages as they will be written.
    void TakeStoredDepth();

    std::vector<Parameter> parameters_;
    std::unique_ptr<PageFileHandler> pageHandler_;
    std::unique_ptr<BookView> bookView_;
    bool restored_ = false;
    bool closeWhenIdle_ = false;
};

// The sample sentence four times in one line, 220 characters in code page 1251.
const std::string& SampleText();

extern TForm1* Form1;
// Set by a press of the conversion button during a run; read by the page handler.
extern bool StopRequested;
