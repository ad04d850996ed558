#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A list of text lines, kept the way the layout reads it: one string of the lines, each line
// followed by CR LF. Joining is then free, which matters for whole books; single lines are
// found through an index built on first use.
class TStrings {
public:
    TStrings() = default;
    virtual ~TStrings() = default;
    TStrings(const TStrings&) = delete;
    TStrings& operator=(const TStrings&) = delete;

    std::size_t Count() const;
    std::string Strings(std::size_t index) const;
    // Where line index starts in Text(); its size for an index past the last line.
    std::size_t LineStart(std::size_t index) const;
    void Add(std::string_view line);
    void Clear();
    void Assign(const TStrings& source);

    // The joined text: every line followed by CR LF, the last one too.
    const std::string& Text() const { return joined_; }
    // Replaces the lines: CR, LF or CR LF end a line, a NUL ends the text, and a break at the
    // very end makes no empty last line.
    void SetText(std::string_view text);
    // The same, taking the text over: the joined form is built inside its buffer when the
    // buffer's capacity holds it, so a book is never held twice. The text is left empty.
    void TakeText(std::string&& text);
    // Reads the whole file as 8-bit text by the rules of SetText.
    // Throws EFOpenError "Cannot open file <path>" when it cannot be opened or read.
    void LoadFromFile(const std::string& path);

    // Grows by one with every change; lets a reader notice that the lines changed under it.
    std::uint64_t ChangeCount() const { return changes_; }

private:
    void AppendLines(std::string_view text, bool& pendingCR, bool& ended);
    void FinishLines();
    void BuildIndex() const;
    void Changed();

    std::string joined_;
    std::size_t count_ = 0;
    bool lineOpen_ = false;
    std::uint64_t changes_ = 0;
    mutable std::vector<std::size_t> lineStarts_;
    mutable bool indexValid_ = false;
};

class TStringList : public TStrings {};
