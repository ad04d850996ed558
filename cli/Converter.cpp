#include "cli/Converter.h"

#include <sys/stat.h>

#include <utility>

#include "app/PageFileHandler.h"
#include "cli/UsageError.h"
#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/Font.h"
#include "platform/TextDecoder.h"
#include "render/Txt2Bmp.h"

namespace {

bool FileExists(const std::string& name) {
    struct stat info {};
    return !name.empty() && ::stat(name.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool DirectoryExists(const std::string& name) {
    struct stat info {};
    return !name.empty() && ::stat(name.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

TFont MakeFont(const ConvertOptions& options) {
    TFont font;
    if (!options.font.empty()) font.SetName(options.font);
    if (options.fontSize > 0)
        font.SetSize(options.fontSize);
    else
        font.SetHeight(options.fontHeight);
    font.SetStyle(static_cast<TFontStyles>((options.bold ? fsBold : 0) | (options.italic ? fsItalic : 0)));
    font.SetCharset(static_cast<TFontCharset>(options.charset));
    font.SetColor(clBlack);
    return font;
}

}  // namespace

std::int64_t Converter::Run(const Sinks& sinks) {
    if (!FileExists(options_.textFile))
        throw UsageError("Файл для конвертации указан неверно: " + options_.textFile);
    if (!DirectoryExists(options_.outputDir))
        throw UsageError("Выходной каталог указан неверно: " + options_.outputDir);

    TTxt2Bmp cnv;
    cnv.SetWidth(options_.width);
    cnv.SetHeight(options_.height);
    cnv.SetLetterSpace(options_.letterSpace);
    cnv.SetLineSpace(options_.lineSpace);
    cnv.SetOrientation(options_.landscape ? TTextOrientation::toLandscape : TTextOrientation::toPortrait);
    cnv.SetWhollyWords(!options_.noWholeWords);
    cnv.SetColor(clWhite);
    cnv.SetFont(MakeFont(options_));

    LoadTextFile(cnv.GetText(), options_.textFile, options_.encoding,
                 CodePageForCharset(cnv.Font().Charset()));

    PageSinks pageSinks;
    pageSinks.stopRequested = sinks.stopRequested;
    pagesWritten_ = 0;
    PageFileHandler handler(options_.prefix, options_.outputDir, std::move(pageSinks));
    cnv.OnNewPage = [&](TTxt2Bmp& sender, std::int64_t numPage, int percentText, TBitmap& bmp) {
        handler.HandlePage(sender, numPage, percentText, bmp);
        pagesWritten_ = handler.PagesWritten();
        if (sinks.progress) sinks.progress(handler.PagesWritten(), percentText);
    };
    try {
        cnv.Execute();
    } catch (const EWriteError& e) {
        // The message alone does not say which file; on a command line it has to.
        throw Exception(e.Message() + ": " + handler.LastPath());
    }
    return handler.PagesWritten();
}
