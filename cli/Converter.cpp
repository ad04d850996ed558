#include "cli/Converter.h"

#include <sys/stat.h>

#include <exception>
#include <optional>
#include <utility>

#include "cli/PageList.h"
#include "cli/PageWriter.h"
#include "cli/UsageError.h"
#include "core/base/Exceptions.h"
#include "core/gfx/Font.h"
#include "core/pages/PageFileHandler.h"
#include "core/render/Txt2Bmp.h"
#include "core/text/CodePage.h"
#include "core/text/TextDecoder.h"

namespace {

bool FileExists(const std::string& name) {
    struct stat info {};
    return !name.empty() && ::stat(name.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool DirectoryExists(const std::string& name) {
    struct stat info {};
    return !name.empty() && ::stat(name.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Ends a run of --pages once its last page is written.
struct LastListedPageDone {};

}  // namespace

std::int64_t Converter::Run(const Sinks& sinks) {
    std::optional<PageList> listed;
    if (options_.pages) listed = PageList::Parse(*options_.pages);
    if (!FileExists(options_.textFile))
        throw UsageError("Файл для конвертации указан неверно: " + options_.textFile);
    if (!DirectoryExists(options_.outputDir))
        throw UsageError("Выходной каталог указан неверно: " + options_.outputDir);

    TTxt2Bmp cnv;
    ApplyPageOptions(options_, cnv);
    cnv.SetColor(clWhite);
    cnv.SetFont(MakeFont(options_));

    LoadTextFile(cnv.GetText(), options_.textFile, options_.encoding,
                 CodePageForCharset(cnv.Font().Charset()));

    PageWriter writer;
    PageSinks pageSinks;
    pageSinks.stopRequested = sinks.stopRequested;
    pageSinks.save = [&](const TBitmap& page, const std::string& path) { writer.Save(page, path); };
    PageFileHandler handler(options_.prefix, options_.outputDir, std::move(pageSinks));
    cnv.OnNewPage = [&](TTxt2Bmp& sender, std::int64_t numPage, int percentText, TBitmap& bmp) {
        if (listed && !listed->Contains(numPage)) return;
        handler.HandlePage(sender, numPage, percentText, bmp);
        if (sinks.progress) sinks.progress(writer.Written(), percentText);
        if (listed && numPage >= listed->Last()) throw LastListedPageDone{};
    };
    std::exception_ptr failure;
    try {
        cnv.Execute();
    } catch (const LastListedPageDone&) {
    } catch (...) {
        failure = std::current_exception();
    }
    // Whatever ended the run, the pages laid out before it are written; a page that could
    // not be written outweighs a stop.
    try {
        writer.Finish();
    } catch (...) {
        failure = std::current_exception();
    }
    pagesWritten_ = writer.Written();
    if (!failure) return pagesWritten_;
    try {
        std::rethrow_exception(failure);
    } catch (const EWriteError& e) {
        // The message alone does not say which file; on a command line it has to.
        throw Exception(e.Message() + ": " + writer.FailedPath());
    }
}
