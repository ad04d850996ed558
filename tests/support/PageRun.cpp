/*
 * Runs the fixture's text through a page handler that writes one folder for each call, and reads
 * BMP pages back as pictures to compare.
 */
#include "support/PageRun.h"

#include <utility>

#include "core/pages/PageFile.h"
#include "support/BmpReader.h"
#include "support/FileText.h"

namespace fs = std::filesystem;

fs::path PageRun::Write(const std::string& name, const OutputOptions& output, PageSinks sinks,
                        const BookContents& contents) {
    const fs::path folder = dir / name;
    fs::create_directories(folder);
    PageFileHandler handler("Txt", folder.string(), std::move(sinks), output);
    handler.SetContents(contents);
    // The callback holds the local handler by reference, so it serves only the Execute below; each
    // Write puts a new one in its place.
    cnv.OnNewPage = [&](TTxt2Bmp&, std::int64_t numPage, int percent, TBitmap& bmp) {
        handler.HandlePage(numPage, percent, bmp);
    };
    cnv.Execute();
    handler.Finish();
    return folder;
}

std::vector<std::string> PageRun::BmpPictures() {
    const fs::path folder = Write("bmp", OutputOptions{});
    std::vector<std::string> pictures;
    // Pages are numbered from 0, and the first number without a file ends the list.
    for (int page = 0; fs::exists(folder / PageFileName("Txt", page)); ++page)
        pictures.push_back(ReadBmp(ReadBytes((folder / PageFileName("Txt", page)).string())).picture);
    return pictures;
}
